// A test's private folder (testsupport::TempDir) as Qt text, for the tests
// that hand its names to Qt.
#pragma once

#include <QString>

#include "vbfs/native_path.h"
#include "testsupport/temp_dir.h"

namespace testsupport {

// The folder, or the file `name` in it.
inline QString qtPath(const TempDir& dir, const QString& name = QString()) {
    const QString folder = vbfs::qtName(dir.path());
    return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
}

}  // namespace testsupport
