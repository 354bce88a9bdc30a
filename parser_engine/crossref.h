// The cross-reference pass: every name a procedure uses is resolved, one
// dotted component after another, to the model items it denotes, and one
// CROSSREF record is written per item found. The first component is looked
// for in the procedure, its module, then the public items of every module in
// parse order; later components inside what the previous one denotes. The
// lookups that would walk every module are answered from indexes built once
// per project, so the pass costs in proportion to the references.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parser_engine/model.h"
#include "parser_engine/parsedata/parse_data.h"

namespace ksvb5p {

class ProgressView;

class CrossReferencer {
public:
    explicit CrossReferencer(const udtProject& project);
    ~CrossReferencer();

    // Appends to `targets` the items the components of `reference` denote,
    // reading or assigning as its instances say.
    void ResolveReference(const udtReference& reference, std::vector<const udtItem*>& targets) const;
    // The items of one name used in `procedure`, for a read or an assignment.
    void ResolveChain(std::string_view name, const udtProcedure& procedure, bool assigned,
                      std::vector<const udtItem*>& targets) const;

    // The record naming `target` as referred to from reference `refIndex`
    // (1-based) of `procedure`; false when the target is of no recorded kind
    // or has no name.
    static bool MakeRecord(const udtItem& target, const udtProcedure& procedure, int refIndex,
                           parsedata::CrossRefRecord& record);
    // The same as views of the model's texts, valid while the model is.
    static bool MakeRecord(const udtItem& target, const udtProcedure& procedure, int refIndex,
                           parsedata::CrossRefFields& record);

private:
    struct Indexes;
    const udtItem* ResolveFirst(const udtProcedure& procedure, std::string_view name, bool assigned) const;
    const udtItem* Resolve(const udtItem& item, std::string_view& rest, bool assigned) const;
    const udtItem* SearchAllModules(std::string_view base) const;
    const udtItem* FindItem(const udtModule& module, std::string_view name, bool assigned) const;
    const udtItem* ResolveThroughType(const udtDataElement& element, std::string_view component, bool assigned) const;

    const udtProject& project_;
    std::unique_ptr<Indexes> indexes_;
};

// Splits the first component off `name` (at its first "!", else its first
// ".", neither as the first character) and returns it; `name` keeps the rest.
std::string SplitFirstComponent(std::string& name);

// 1: only read, 2: only assigned, 3: both.
int HowUsed(const udtReference& reference);

enum class PassResult { Done, Canceled, WriteFailed };

// The whole pass: for each procedure of each module, each of its References
// resolved and its records added to `out`, under `progress`, whose Pump runs
// once per reference and ends the pass when the user confirmed Cancel.
// `flush` runs now and then and returns false once writing has failed.
PassResult CrossReference(const udtProject& project, vbrt::RecordWriter& out, ProgressView& progress,
                          const std::function<bool()>& flush);

}  // namespace ksvb5p
