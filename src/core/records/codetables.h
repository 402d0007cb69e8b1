#pragma once
// Internal: the code words and the sort numbers of the code tables.
#include <QString>
#include <QVariant>
#include <vector>

namespace records {

struct CodeWord { int code; const char16_t* word; };
// Words of 性別, 競技面 and 午前午後; an empty list for any other kind.
std::vector<CodeWord> codeWordsOf(const QString& kind);

} // namespace records
