#pragma once
// The data spaces of an encrypted package (\x06DataSpaces): the transforms
// its stream went through. Only the encryption transform can be undone and
// done again; rights management (IRM) and any other transform are refused.
#include "engine/cfb/compound_file.h"

namespace engine::encrypted_package {

// Raises package_crypto::Unsupported naming what protects the file.
void CheckTransforms(const cfb::CompoundFile& file);

}  // namespace engine::encrypted_package
