#pragma once
// The product's version information as a tree of version nodes, from the
// values in version/product.cmake.
#include "version/version_block_writer.h"

namespace version {

VersionNode ProductVersionTree();

}  // namespace version
