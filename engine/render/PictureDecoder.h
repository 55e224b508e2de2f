#pragma once
// Pictures decoded away from the game thread. A request names a file; worker
// threads decode it into pixels ready for upload (premultiplied RGBA) in the
// order asked. The game thread then takes
// the pixels: at once if they are done, or after waiting for them.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Opacity.h"

namespace eng {

struct DecodedPicture {
  int width = 0, height = 0;  // texels: the stored size, or the smaller one asked for
  int storedWidth = 0, storedHeight = 0;  // the picture's own size, as its file holds it
  bool opaque = false;  // every pixel has full alpha
  // Where it is clear, opaque or neither (pictures that are not all opaque).
  std::shared_ptr<const OpacityMap> opacity;
  // Premultiplied RGBA, rows from the top, packed; the decoder's own buffer,
  // not a copy (a big picture is megabytes).
  const uint8_t* pixels = nullptr;
  std::shared_ptr<void> storage;  // owns the pixels
  std::string error;              // why there are no pixels
};

// Decodes on the calling thread (the workers use it too). With a size given
// (`keptWidth` x `keptHeight`, no larger than the stored one) the pixels are
// made that small as they are decoded (Resample.h); 0 keeps the stored size.
DecodedPicture decodePicture(const std::string& path, int keptWidth = 0, int keptHeight = 0);

// Pictures that are not whole on the file system until they are fetched: the
// browser build packs only the head of most item pictures (enough for their
// size) and brings the rest over the network when a picture is first asked
// for. fetch(path, arrived) answers false for a file that is whole already;
// otherwise it starts bringing the file in and calls arrived(ok) later, on the
// game thread. release(path) follows the decode of a fetched file, whose bytes
// may then go again. None is set on the desktop.
struct PictureFetcher {
  std::function<bool(const std::string& path, std::function<void(bool ok)> arrived)> fetch;
  std::function<void(const std::string& path)> release;
};
void setPictureFetcher(PictureFetcher fetcher);

class PictureDecoder {
 public:
  // One job: filled by a worker, taken by the game thread.
  struct Job {
    std::string path;
    int keptWidth = 0, keptHeight = 0;  // the size its pixels are made (0: as stored)
    bool done = false;
    DecodedPicture result;
    // Its file on its way (the fields below are the game thread's alone).
    bool fetching = false;
    bool fetched = false;      // arrived, and not yet handed to the decode
    bool fetchFailed = false;
    bool viaFetch = false;     // released after its decode is taken
    bool later = false;        // queued behind the jobs asked for without `later`
  };
  using JobPtr = std::shared_ptr<Job>;

  // With no workers (tests) jobs wait in the queue until they are taken.
  explicit PictureDecoder(int workers = 2);
  ~PictureDecoder();  // pending jobs are dropped; running ones finish first
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // `later`: decoded once every job asked for without it has started.
  JobPtr request(const std::string& path, int keptWidth = 0, int keptHeight = 0,
                 bool later = false);
  // A job asked for `later` that has not started goes before those again.
  void hurry(const JobPtr& job);
  // The paths of the jobs not started yet, in the order they will be (tests).
  std::vector<std::string> queued();
  bool isDone(const JobPtr& job);
  // False while the job's file is still being fetched: take would have to
  // wait for the network.
  bool canTake(const JobPtr& job) const { return !job->fetching; }
  // The decoded picture; waits for it when it is not done yet.
  DecodedPicture take(const JobPtr& job);

 private:
  void work();
  void enqueue(const JobPtr& job);
  // Where a job goes in the queue: at its end when it is for later, else
  // before the first job for later (the lock held).
  void insert(const JobPtr& job);
  // A fetched file arrived: its job goes to the decode, or is done with the
  // failure.
  void afterFetch(const JobPtr& job);

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::weak_ptr<Job>> queue_;
  std::vector<std::thread> threads_;
  std::thread loader_;  // loads the image library ahead of the first decode
  [[maybe_unused]] int workers_;  // unused where the build has no threads
  bool stopping_ = false;
};

}  // namespace eng
