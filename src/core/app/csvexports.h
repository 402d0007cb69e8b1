#pragma once
// The result CSV files the competition print dialog writes (start list,
// heat results, event results) are made by a report family; the family
// registers its writers here by name ("RptCsv01" ...), so the dialog calls
// them without linking the family.
#include <QString>
#include <cstdint>
#include <functional>

namespace csvexports {

// folder ends with the separator; heat, classIndex and lapFlag as each
// writer takes them (unused ones are ignored). True when every file was written.
using Writer = std::function<bool(const QString& folder, int32_t heat, int16_t classIndex, int16_t lapFlag)>;

void registerWriter(const QString& name, Writer w);
bool hasWriter(const QString& name);
// Runs the writer; false when none is registered.
bool run(const QString& name, const QString& folder, int32_t heat = 0, int16_t classIndex = 0, int16_t lapFlag = 0);

} // namespace csvexports
