/*
 * Supplies the real clipboard and printing behind TarrowServices.
 */
#include "Tarrow/Report/tarrow_services.h"

#include <QClipboard>
#include <QGuiApplication>

#include "print/print_services.h"

namespace tarrow {

namespace {

// Each instance creates its own print services when it is constructed.
class StandardTarrowServices : public TarrowServices {
public:
    void setClipboardText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    // The reference stays valid only while this services object lives.
    print::PrintServices& printing() override { return *printing_; }

private:
    std::shared_ptr<print::PrintServices> printing_ = print::standardPrintServices();
};

}  // namespace

std::shared_ptr<TarrowServices> standardTarrowServices() { return std::make_shared<StandardTarrowServices>(); }

}  // namespace tarrow
