#include "engine/render/PictureDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/Threads.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/PictureCodecs.h"
#include "engine/render/Resample.h"

namespace eng {

namespace {
PictureFetcher& pictureFetcher() {
  static PictureFetcher fetcher;
  return fetcher;
}
}  // namespace

void setPictureFetcher(PictureFetcher fetcher) {
  pictureFetcher() = std::move(fetcher);
}

namespace {

std::shared_ptr<void> ownSurface(SDL_Surface* s) {
  return std::shared_ptr<void>(s, [](void* p) {
    auto* surface = static_cast<SDL_Surface*>(p);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
  });
}

}  // namespace

DecodedPicture decodePicture(const std::string& path, int keptWidth, int keptHeight) {
  DecodedPicture out;
  // A PNG or JPEG kept smaller is decoded straight at that size where the
  // build can: its full-size pixels never exist.
  if (keptWidth > 0 && keptHeight > 0 && decodeSmaller(path, keptWidth, keptHeight, out))
    return out;
  std::string why;
  const ImageLibrary* img = imageLibrary(&why);
  if (!img) {
    out.error = "no image library (" + why + ")";
    return out;
  }
  SDL_Surface* s = img->Load(path.c_str());
  if (!s) {
    out.error = SDL_GetError();  // the image library reports through SDL's error
    return out;
  }
  out.storedWidth = s->w;
  out.storedHeight = s->h;
  // A smaller size only where it is smaller than the file's (a file whose
  // size is not what its header said keeps its own, and is refused later).
  const bool shrink = keptWidth > 0 && keptHeight > 0 && keptWidth <= s->w &&
                      keptHeight <= s->h && (keptWidth < s->w || keptHeight < s->h);
  // The smaller pixels in a buffer of their own; the stored ones go at once,
  // so a decoder thread holds one picture at its stored size at a time.
  auto shrunk = [&](const uint8_t* from, size_t pitch, int channels) {
    const size_t bytes = size_t(keptWidth) * size_t(keptHeight) * 4;
    auto* to = static_cast<uint8_t*>(SDL_malloc(bytes));
    if (to) shrinkPixels(from, s->w, s->h, pitch, channels, to, keptWidth, keptHeight);
    return to;
  };
  auto keep = [&](uint8_t* pixels) {
    out.storage = std::shared_ptr<void>(pixels, [](void* p) { SDL_free(p); });
    out.pixels = pixels;
    out.width = keptWidth;
    out.height = keptHeight;
  };
  // Every picture becomes R, G, B, A bytes, rows packed. Pictures without
  // alpha (JPEG) too: GPUs mostly keep four bytes a texel for them anyway, and
  // widening them here spares the game thread the driver's slower conversion
  // when it uploads them.
  if (s->format->format == SDL_PIXELFORMAT_RGB24) {
    if (SDL_LockSurface(s) != 0) {
      out.error = SDL_GetError();
      SDL_FreeSurface(s);
      return out;
    }
    if (shrink) {
      // Narrowed and widened in one pass, from the stored three bytes a pixel.
      uint8_t* pixels = shrunk(static_cast<const uint8_t*>(s->pixels), size_t(s->pitch), 3);
      SDL_UnlockSurface(s);
      SDL_FreeSurface(s);
      if (!pixels) {
        out.error = "out of memory";
        return out;
      }
      keep(pixels);
      out.opaque = true;
      return out;
    }
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!wide) {
      out.error = SDL_GetError();
      SDL_UnlockSurface(s);
      SDL_FreeSurface(s);
      return out;
    }
    for (int y = 0; y < s->h; ++y) {
      const uint8_t* from = static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch;
      uint8_t* to = static_cast<uint8_t*>(wide->pixels) + size_t(y) * wide->pitch;
      for (int x = 0; x < s->w; ++x, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    s = wide;
  } else if (s->format->format != SDL_PIXELFORMAT_ABGR8888 || s->pitch != s->w * 4) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    s = converted;
    if (!s) {
      out.error = SDL_GetError();
      return out;
    }
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
    out.error = SDL_GetError();
    SDL_FreeSurface(s);
    return out;
  }
  auto* pixels = static_cast<uint8_t*>(s->pixels);
  // Premultiplied before it is made smaller: a clear pixel's colour then
  // weighs nothing in the average.
  out.opaque = premultiplyRow(pixels, size_t(s->w) * s->h);
  if (shrink) {
    uint8_t* small = shrunk(pixels, size_t(s->w) * 4, 4);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    if (!small) {
      out.error = "out of memory";
      return out;
    }
    keep(small);
  } else {
    out.storage = ownSurface(s);
    out.width = s->w;
    out.height = s->h;
    out.pixels = pixels;
  }
  if (!out.opaque) out.opacity = opacityOf(out.pixels, out.width, out.height);
  return out;
}

PictureDecoder::PictureDecoder(int workers) : workers_(std::max(workers, 0)) {
#if ENG_THREADS
  // The image library loads on a thread of its own while the game starts up;
  // the first decode waits for it if it is not in yet.
  loader_ = std::thread([] { imageLibrary(); });
#endif
}

PictureDecoder::~PictureDecoder() {
  if (loader_.joinable()) loader_.join();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

PictureDecoder::JobPtr PictureDecoder::request(const std::string& path, int keptWidth,
                                               int keptHeight, bool later) {
  auto job = std::make_shared<Job>();
  job->path = path;
  job->keptWidth = keptWidth;
  job->keptHeight = keptHeight;
  job->later = later;
  if (const auto& fetch = pictureFetcher().fetch) {
    std::weak_ptr<Job> weak = job;
    job->fetching = true;
    const bool started = fetch(path, [weak](bool ok) {
      if (auto j = weak.lock()) {
        j->fetching = false;
        j->fetched = true;
        j->fetchFailed = !ok;
      }
    });
    if (started) {
      job->viaFetch = true;
      if (job->fetching) return job;  // on its way: decoded once it arrives
      afterFetch(job);
      return job;
    }
    job->fetching = false;  // whole already
  }
  enqueue(job);
  return job;
}

void PictureDecoder::insert(const JobPtr& job) {
  auto at = queue_.end();
  if (!job->later)
    at = std::find_if(queue_.begin(), queue_.end(), [](const std::weak_ptr<Job>& w) {
      auto queued = w.lock();
      return queued && queued->later;
    });
  queue_.insert(at, job);
}

void PictureDecoder::hurry(const JobPtr& job) {
  std::lock_guard lock(mutex_);
  if (!job->later) return;
  job->later = false;
  auto it = std::find_if(queue_.begin(), queue_.end(),
                         [&](const std::weak_ptr<Job>& w) { return w.lock() == job; });
  if (it == queue_.end()) return;  // started, or its file not fetched yet
  queue_.erase(it);
  insert(job);
}

std::vector<std::string> PictureDecoder::queued() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (const auto& w : queue_)
    if (auto job = w.lock()) paths.push_back(job->path);
  return paths;
}

void PictureDecoder::enqueue(const JobPtr& job) {
  {
    std::lock_guard lock(mutex_);
    insert(job);
#if ENG_THREADS
    // Threads start with the first request, so a renderer that never loads a
    // picture never starts any.
    if (threads_.size() < size_t(workers_) && threads_.size() < queue_.size())
      threads_.emplace_back([this] { work(); });
#endif
  }
  wake_.notify_one();
}

void PictureDecoder::afterFetch(const JobPtr& job) {
  job->fetched = false;
  if (!job->fetchFailed) {
    enqueue(job);
    return;
  }
  std::lock_guard lock(mutex_);
  job->result.error = "its file could not be fetched";
  job->done = true;
}

bool PictureDecoder::isDone(const JobPtr& job) {
  if (job->fetching) return false;
  if (job->fetched) afterFetch(job);
#if !ENG_THREADS
  // Nothing decodes behind the game thread's back: a job asked after is
  // decoded now, so that a renderer polling for it is not kept waiting.
  if (!job->done) {
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const std::weak_ptr<Job>& w) { return w.lock() == job; });
    if (it != queue_.end()) queue_.erase(it);
    job->result = decodePicture(job->path, job->keptWidth, job->keptHeight);
    job->done = true;
  }
#endif
  std::lock_guard lock(mutex_);
  return job->done;
}

DecodedPicture PictureDecoder::take(const JobPtr& job) {
  if (job->fetching) {
    // The caller asks canTake first; waiting here would wait for the network.
    DecodedPicture none;
    none.error = "its file is still being fetched";
    return none;
  }
  if (job->fetched) afterFetch(job);
  std::unique_lock lock(mutex_);
  if (!job->done) {
    // Not started yet: decode it here rather than wait behind the queue.
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const std::weak_ptr<Job>& w) { return w.lock() == job; });
    if (it != queue_.end()) {
      queue_.erase(it);
      lock.unlock();
      job->result = decodePicture(job->path, job->keptWidth, job->keptHeight);
      lock.lock();
      job->done = true;
    }
    finished_.wait(lock, [&] { return job->done; });
  }
  DecodedPicture result = std::move(job->result);
  lock.unlock();
  if (job->viaFetch && pictureFetcher().release) pictureFetcher().release(job->path);
  return result;
}

void PictureDecoder::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    JobPtr job = queue_.front().lock();
    queue_.pop_front();
    if (!job) continue;  // no one wants it any more
    lock.unlock();
    DecodedPicture result = decodePicture(job->path, job->keptWidth, job->keptHeight);
    lock.lock();
    job->result = std::move(result);
    job->done = true;
    finished_.notify_all();
  }
}

}  // namespace eng
