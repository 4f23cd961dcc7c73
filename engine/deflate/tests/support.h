#pragma once
// zlib, the independent reader, for the codec's tests (and the container's).
#include <string>

namespace engine::deflate::testing {

// zlib's reading of a whole raw deflate stream: its content, or "!" where
// zlib refuses it or bytes are left over after its end.
std::string InflateRaw(const std::string& data);

}  // namespace engine::deflate::testing
