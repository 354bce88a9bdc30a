// The icons inside a program or library file, as the button image picker and
// the tool dialog take them: counted and numbered as the icon groups of the
// file, each drawn at 32 x 32 pixels.
#pragma once

#include <QImage>
#include <string>

class ProgramIcons {
public:
    // Counts the icons of the file, reading only its headers and icon
    // directories (each icon is read when asked for), whatever its size. A
    // file that cannot be read or is damaged has no icons and an error()
    // saying why; a sound file without icons has none and no error.
    explicit ProgramIcons(const std::string& path);

    // At most 1000, as the platform's icon extraction counts.
    int count() const { return count_; }
    // Icon `index` (0-based) at 32 x 32; a null image when it is missing or
    // its data is damaged (error() then says why).
    QImage icon(int index);
    const std::string& error() const { return error_; }

private:
    std::string path_;
    int count_ = 0;
    std::string error_;
};
