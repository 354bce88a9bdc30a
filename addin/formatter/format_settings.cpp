#include "addin/formatter/format_settings.h"

#include <algorithm>
#include <stdexcept>

#include "vbrt/records.h"

namespace ksformatter {

namespace {

// One walk over the record in file order serves writing and reading, so the
// two can never disagree about the layout.
template <class Io, class S>
void visitRecord(Io& io, S& s) {
    io.text(s.FileName);
    io.flag(s.FormatEnable);
    io.number(s.StartColumn);
    io.number(s.MaximumLineWidth);
    io.flag(s.ContinueEnable);
    io.flag(s.ContinuedLinesCombine);
    io.flag(s.ContinueLongLines);
    io.number(s.ContinueIndentAmount);
    io.flag(s.IndentEnable);
    io.number(s.IndentAmount);
    io.flag(s.IndentBaseLine);
    io.flag(s.IndentDeclarations);
    io.number(s.IndentCase);
    io.number(s.IndentElse);
    io.flag(s.BlankEnable);
    io.flag(s.BlankLinesRemove);
    io.flag(s.BlankBeforeStructureStart);
    io.flag(s.BlankBeforeStructureEnd);
    io.flag(s.BlankAfterStructureStart);
    io.flag(s.BlankAfterStructureEnd);
    io.flag(s.BlankBeforeCase);
    io.flag(s.BlankAfterCase);
    io.flag(s.BlankBeforeProcedureStart);
    io.flag(s.BlankAfterProcedureStart);
    io.flag(s.BlankBeforeProcedureEnd);
    io.flag(s.BlankAfterProcedureEnd);
    io.flag(s.BlankBeforeType);
    io.flag(s.BlankAfterType);
    io.flag(s.SACEnable);
    io.number(s.SACOffset);
    io.flag(s.SACAlignWithNext);
    io.flag(s.SACAlignWithPrior);
    io.flag(s.SACRemove);
    io.text(s.SACWrapStartIndicator);
    io.text(s.SACWrapEndIndicator);
    io.flag(s.SACWrapEnable);
    io.flag(s.SACWrapToStartLineWidth);
    io.flag(s.RSCEnable);
    io.number(s.RSCStartColumn);
    io.flag(s.RSCNextColumn);
    io.flag(s.RSCRemove);
    io.flag(s.AlignAsEnable);
    io.number(s.AlignAsInColumn);
    io.flag(s.AlignAsNextColumn);
    io.flag(s.SplitMultiEnable);
    io.flag(s.SplitMultiDim);
    io.flag(s.SplitMultiStatement);
    io.flag(s.ReplaceTypeChars);
    io.number(s.Reserved);
}

struct RecordOut {
    vbrt::RecordWriter w;
    void text(const std::string& v) {
        if (!vbrt::RecordWriter::fits(v)) throw std::length_error("text too long for a settings file");
        w.writeString(v);
    }
    void flag(bool v) { w.writeBool(v); }
    void number(int16_t v) { w.writeInt16(v); }
};

struct RecordIn {
    vbrt::RecordReader r;
    void text(std::string& v) { v = r.readString(); }
    void flag(bool& v) { v = r.readBool(); }
    void number(int16_t& v) { v = r.readInt16(); }
};

}  // namespace

std::string settingsToFileBytes(const FormatSettings& settings) {
    RecordOut out;
    out.w.writeBytes(kSettingsFileHeader);
    visitRecord(out, settings);
    return out.w.take();
}

int16_t heldToRange(int16_t FormatSettings::*member, int16_t value) {
    for (const SettingRange& r : kSettingRanges)
        if (r.member == member) return std::clamp(value, r.minimum, r.maximum);
    return value;
}

int16_t heldStartColumn(int16_t value, int16_t maximumLineWidth) {
    if (value > maximumLineWidth) value = static_cast<int16_t>(maximumLineWidth - 5);
    return std::max<int16_t>(value, 0);
}

SettingsReadResult settingsFromFileBytes(std::string_view bytes, FormatSettings& settings) {
    if (bytes.substr(0, kSettingsFileHeader.size()) != kSettingsFileHeader) return SettingsReadResult::WrongHeader;
    RecordIn in{vbrt::RecordReader(bytes.substr(kSettingsFileHeader.size()))};
    FormatSettings loaded;
    try {
        visitRecord(in, loaded);
    } catch (const vbrt::RecordError&) {
        return SettingsReadResult::Damaged;
    }
    for (const SettingRange& r : kSettingRanges) loaded.*r.member = heldToRange(r.member, loaded.*r.member);
    loaded.StartColumn = heldStartColumn(loaded.StartColumn, loaded.MaximumLineWidth);
    settings = std::move(loaded);
    return SettingsReadResult::Ok;
}

}  // namespace ksformatter
