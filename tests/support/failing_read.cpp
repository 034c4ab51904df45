// Loaded with LD_PRELOAD, makes reads fail as on a failing device: once FAILING_READ_AFTER bytes
// have been read from descriptors above standard error (the files a program opens), every
// further read of those fails with EIO.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

long long budget = -1;  // bytes still to hand out; -1 until read from the environment
long long handed = 0;

long long Budget() {
  if (budget < 0) {
    const char* text = getenv("FAILING_READ_AFTER");
    budget = text != nullptr ? atoll(text) : 0;
  }
  return budget;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  static ReadFunction real_read = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
  if (fd <= 2) return real_read(fd, buffer, size);
  const long long left = Budget() - handed;
  if (left <= 0) {
    errno = EIO;
    return -1;
  }
  if (static_cast<long long>(size) > left) size = static_cast<size_t>(left);
  const ssize_t got = real_read(fd, buffer, size);
  if (got > 0) handed += got;
  return got;
}
