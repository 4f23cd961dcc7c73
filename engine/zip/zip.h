#pragma once
// The ZIP container layer: reading (archive.h) and lossless rewriting (rewrite.h).
#include "engine/zip/archive.h"
#include "engine/zip/entry.h"
#include "engine/zip/error.h"
#include "engine/zip/rewrite.h"
