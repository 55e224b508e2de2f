#pragma once
// Pictures decoded away from the game thread. A request names a file; worker
// threads decode it into pixels ready for upload (premultiplied RGBA) in the
// order asked. The game thread then takes
// the pixels: at once if they are done, or after waiting for them.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Opacity.h"

namespace eng {

struct DecodedPicture {
  int width = 0, height = 0;
  bool opaque = false;  // every pixel has full alpha
  // Where it is clear, opaque or neither (pictures that are not all opaque).
  std::shared_ptr<const OpacityMap> opacity;
  // Premultiplied RGBA, rows from the top, packed; the decoder's own buffer,
  // not a copy (a big picture is megabytes).
  const uint8_t* pixels = nullptr;
  std::shared_ptr<void> storage;  // owns the pixels
  std::string error;              // why there are no pixels
};

// Decodes on the calling thread (the workers use it too).
DecodedPicture decodePicture(const std::string& path);

class PictureDecoder {
 public:
  // One job: filled by a worker, taken by the game thread.
  struct Job {
    std::string path;
    bool done = false;
    DecodedPicture result;
  };
  using JobPtr = std::shared_ptr<Job>;

  explicit PictureDecoder(int workers = 2);
  ~PictureDecoder();  // pending jobs are dropped; running ones finish first
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  JobPtr request(const std::string& path);
  bool isDone(const JobPtr& job);
  // The decoded picture; waits for it when it is not done yet.
  DecodedPicture take(const JobPtr& job);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::weak_ptr<Job>> queue_;
  std::vector<std::thread> threads_;
  std::thread loader_;  // loads the image library ahead of the first decode
  int workers_;
  bool stopping_ = false;
};

}  // namespace eng
