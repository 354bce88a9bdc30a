/*
 * Gives the conflict list its display order as a permutation of indexes, so Conflicts itself stays
 * in the order the run found them.
 */
#include "Tarrow/Report/run_tables.h"

#include <QString>

#include <algorithm>
#include <numeric>

#include "vbrt/cp1252.h"

namespace tarrow {

std::vector<int> RunTables::ListOrder() const {
    std::vector<QString> names;
    names.reserve(Conflicts.size());
    // Each name is converted from Windows-1252 once here, not again in every comparison.
    for (const ConflictRecord& r : Conflicts) names.push_back(vbrt::fromCp1252(r.ReferenceFile));
    std::vector<int> order(Conflicts.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps records whose names differ only by case in their found order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return QString::compare(names[static_cast<std::size_t>(a)], names[static_cast<std::size_t>(b)],
                                Qt::CaseInsensitive) < 0;
    });
    return order;
}

}  // namespace tarrow
