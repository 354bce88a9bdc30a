// The tests' private folder.
#pragma once

#include "testsupport/temp_dir.h"

using testsupport::TempDir;
