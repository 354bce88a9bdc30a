/*
 * Wraps a spell-check control, reached through frmSpeller, as an automation object. CheckText
 * walks the text through the control's result codes and calls Popup to show frmSpellCheck for each
 * word the user must decide; Text, ReplaceOccurred and ResultCode then report the outcome. Each
 * new object copies the process-wide default SpellDialogServices in its constructor, so
 * setDefaultServices must run before the object is made. The form is loaded in the constructor and
 * unloaded in the destructor. Errors during the check are shown as messages, while a failure to
 * prepare the check is raised to the caller.
 */
#include "addin/macro/speller/ksSpeller.h"

#include <QCoreApplication>

#include "addin/macro/speller/frmSpellCheck.h"
#include "dialogs/dialog_service.h"
#include "vbprofile/folders.h"
#include "vbspell/error.h"

using automation::Args;
using automation::Variant;

namespace {

// Source name given with the error raised when the check cannot be prepared.
constexpr const char* kSource = "ksSpeller";

// The function-local static holds the process-wide default and starts empty; while it is empty,
// constructors fall back to a plain SpellDialogServices.
std::shared_ptr<SpellDialogServices>& defaultServices() {
    static std::shared_ptr<SpellDialogServices> services;
    return services;
}

// Without a settings folder (settings kept in memory) there is no custom
// dictionary until the user names one.
spell::CheckControl::Defaults standardDefaults() {
    const std::optional<std::string> folder = profile::settingsFolder();
    return {"en_US", folder ? *folder + "/Custom.dic" : std::string()};
}

}  // namespace

// Affects only objects made afterwards, since each constructor copies the pointer once.
void ksSpeller::setDefaultServices(std::shared_ptr<SpellDialogServices> services) {
    defaultServices() = std::move(services);
}

ksSpeller::ksSpeller() : ksSpeller(standardDefaults()) {}

// The form is loaded as soon as services are chosen, so the control is ready before any CheckText;
// the destructor's Unload pairs with this Load.
ksSpeller::ksSpeller(spell::CheckControl::Defaults defaults) : form_(std::move(defaults)) {
    services_ = defaultServices() ? defaultServices() : std::make_shared<SpellDialogServices>();
    form_.Load();
}

ksSpeller::~ksSpeller() { form_.Unload(); }

// Returns true when the step finished. On either error kind it shows "number: text", with
// dictionary errors under kDictionaryError, and returns false without rethrowing.
template <class Step>
bool ksSpeller::guarded(Step step) {
    try {
        step();
        return true;
    } catch (const automation::Error& e) {
        showSpellMessage(nullptr, std::to_string(e.number()) + ": " + e.description());
    } catch (const spell::Error& e) {
        showSpellMessage(nullptr, std::to_string(kDictionaryError) + ": " + e.what());
    }
    return false;
}

// Copies the control's text only when the control reports a change, and then sets ReplaceOccurred.
// It never clears the flag; CheckText resets it at its start.
void ksSpeller::takeOverChangedText() {
    if (!SpellControl().textChanged()) return;
    text_ = SpellControl().text();
    replaceOccurred_ = true;
}

void ksSpeller::CheckText(const std::string& newValue, const std::string& description) {
    spell::CheckControl& control = SpellControl();
    text_ = newValue;
    replaceOccurred_ = false;
    // A failing prepare ends the call with an automation error before anything is checked, leaving
    // Text as newValue.
    try {
        control.prepareCheck();
    } catch (const spell::Error& e) {
        automation::raise(kDictionaryError, kSource, e.what());
    }

    int16_t rc = spell::CheckControl::kNothingToReport;
    // An error from the first pass is only shown; the loop still starts from whatever code the
    // control then holds.
    guarded([&] { control.check(newValue); });
    rc = control.resultCode();
    // Zero and negative codes keep the check going, and any positive code ends it and is stored as
    // ResultCode. For example, kWordNotFound opens the dialog, and if the user cancels there the
    // loop stops with kCancelled.
    while (rc <= 0) {
        if (rc == spell::CheckControl::kNothingToReport) break;
        if (rc == spell::CheckControl::kWordNotFound || rc == spell::CheckControl::kReplacementOffered) {
            // Taken both before and after the dialog, so a change made by an earlier step or by
            // the user is kept in Text.
            takeOverChangedText();
            Popup(description);
            rc = control.resultCode();
            if (rc > 0 || rc == spell::CheckControl::kCancelled) break;
            takeOverChangedText();
        }
        // Lets pending events run between words.
        QCoreApplication::processEvents();
        // A check that cannot go on must not ask about the same word forever.
        if (!guarded([&] { control.continueCheck(); })) break;
        rc = control.resultCode();
    }
    // Picks up a change made by the last step; this path does not set ReplaceOccurred.
    if (control.textChanged()) text_ = control.text();
    resultCode_ = rc;
}

void ksSpeller::Popup(const std::string& description) {
    // The dialog lives only for this call. It gets the shared services and a pointer to this
    // object's control, and Form_Load runs before it is shown.
    auto dialog = std::make_unique<frmSpellCheck>(services_);
    dialog->CheckControl = &SpellControl();
    dialog->PromptDescription = description;
    dialog->Form_Load();
    dialogs::DialogService& service = dialogs::dialogService();
    // Nobody could answer the dialog (a run without a screen): the check is
    // cancelled at its word (the text stays as it was, ResultCode says
    // cancelled) instead of waiting for an answer that cannot come.
    if (!service.formsAnswered()) {
        showSpellMessage(nullptr, "spelling check cancelled at \"" + SpellControl().word() +
                                      "\": nobody can answer its dialog here");
        dialog->reject();
        return;
    }
    service.runModal(*dialog);
}

// Built once per process and shared by every instance. The lambdas forward to the members, and the
// description arguments default to kDefaultDescription; Error is the only property that can also
// be set.
const automation::ClassInfo& ksSpeller::classInfo() const {
    using T = ksSpeller;
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("ksSpeller")
            .method("CheckText",
                    [](T& o, Args& a) {
                        o.CheckText(a.get(0).toString(), a.opt(1, Variant(kDefaultDescription)).toString());
                        return Variant();
                    })
            .property(
                "Error", [](T& o) { return Variant(o.Error()); },
                [](T& o, const Variant& v) { o.setError(v.toLong()); })
            .method("Popup",
                    [](T& o, Args& a) {
                        o.Popup(a.opt(0, Variant(kDefaultDescription)).toString());
                        return Variant();
                    })
            .property("ReplaceOccurred", [](T& o) { return Variant(o.ReplaceOccurred()); })
            .property("ResultCode", [](T& o) { return Variant(o.ResultCode()); })
            .property("Text", [](T& o) { return Variant(o.Text()); })
            .build();
    return info;
}
