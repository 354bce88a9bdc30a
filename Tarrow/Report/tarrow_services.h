// What the version report utility asks of its surroundings besides the
// dialogs (which go through the suite's dialog service): the clipboard and
// printing. Tests put in their own; standardTarrowServices() gives the real
// ones.
#pragma once

#include <QString>

#include <memory>

namespace print {
class PrintServices;
}

namespace tarrow {

class TarrowServices {
public:
    virtual ~TarrowServices() = default;
    virtual void setClipboardText(const QString& text) = 0;
    virtual print::PrintServices& printing() = 0;
};

std::shared_ptr<TarrowServices> standardTarrowServices();

}  // namespace tarrow
