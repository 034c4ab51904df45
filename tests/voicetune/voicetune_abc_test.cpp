// The tunes voicetune writes, checked by the real ABC clients.
#include <gtest/gtest.h>

namespace {}  // namespace
