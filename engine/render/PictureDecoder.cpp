#include "engine/render/PictureDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/ImageLibrary.h"

namespace eng {

namespace {
uint8_t premultiply(uint8_t c, uint8_t a) {
  return uint8_t((unsigned(c) * a + 127) / 255);
}
}  // namespace

DecodedPicture decodePicture(const std::string& path) {
  DecodedPicture out;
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
  // Every picture becomes R, G, B, A bytes, rows packed. Pictures without
  // alpha (JPEG) too: GPUs mostly keep four bytes a texel for them anyway, and
  // widening them here spares the game thread the driver's slower conversion
  // when it uploads them.
  if (s->format->format == SDL_PIXELFORMAT_RGB24) {
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!wide || SDL_LockSurface(s) != 0) {
      out.error = SDL_GetError();
      SDL_FreeSurface(wide);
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
  out.storage = std::shared_ptr<void>(s, [](void* p) {
    auto* surface = static_cast<SDL_Surface*>(p);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
  });
  out.width = s->w;
  out.height = s->h;
  auto* pixels = static_cast<uint8_t*>(s->pixels);
  out.pixels = pixels;
  out.opaque = true;
  const size_t bytes = size_t(s->w) * s->h * 4;
  for (size_t i = 0; i < bytes; i += 4) {
    uint8_t* p = pixels + i;
    const uint8_t a = p[3];
    if (a == 255) continue;
    out.opaque = false;
    p[0] = premultiply(p[0], a);
    p[1] = premultiply(p[1], a);
    p[2] = premultiply(p[2], a);
  }
  if (!out.opaque) out.opacity = opacityOf(pixels, s->w, s->h);
  return out;
}

PictureDecoder::PictureDecoder(int workers) : workers_(workers < 1 ? 1 : workers) {
  // The image library loads on a thread of its own while the game starts up;
  // the first decode waits for it if it is not in yet.
  loader_ = std::thread([] { imageLibrary(); });
}

PictureDecoder::~PictureDecoder() {
  loader_.join();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

PictureDecoder::JobPtr PictureDecoder::request(const std::string& path) {
  auto job = std::make_shared<Job>();
  job->path = path;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    // Threads start with the first request, so a renderer that never loads a
    // picture never starts any.
    if (threads_.size() < size_t(workers_) && threads_.size() < queue_.size())
      threads_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
  return job;
}

bool PictureDecoder::isDone(const JobPtr& job) {
  std::lock_guard lock(mutex_);
  return job->done;
}

DecodedPicture PictureDecoder::take(const JobPtr& job) {
  std::unique_lock lock(mutex_);
  if (!job->done) {
    // Not started yet: decode it here rather than wait behind the queue.
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const std::weak_ptr<Job>& w) { return w.lock() == job; });
    if (it != queue_.end()) {
      queue_.erase(it);
      lock.unlock();
      job->result = decodePicture(job->path);
      lock.lock();
      job->done = true;
    }
    finished_.wait(lock, [&] { return job->done; });
  }
  return std::move(job->result);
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
    DecodedPicture result = decodePicture(job->path);
    lock.lock();
    job->result = std::move(result);
    job->done = true;
    finished_.notify_all();
  }
}

}  // namespace eng
