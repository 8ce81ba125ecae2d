// A CSV of a column table's named columns (CostColumns(), AmigaCostColumns()): the header line of
// the columns' names, then a line per item, each column's field as `field(column, item)` gives
// it.
#ifndef KORRIN_REPORT_CSV_TABLE_H
#define KORRIN_REPORT_CSV_TABLE_H

#include <cstdio>
#include <string>
#include <vector>

template <typename Column, typename Item, typename Field>
void WriteCsvTable(std::FILE* out, const std::vector<Column>& columns,
                   const std::vector<Item>& items, Field field) {
  const char* separator = "";
  for (const Column& column : columns) {
    if (column.name == nullptr) continue;
    std::fprintf(out, "%s%s", separator, column.name);
    separator = ",";
  }
  std::fprintf(out, "\n");
  for (const Item& item : items) {
    separator = "";
    for (const Column& column : columns) {
      if (column.name == nullptr) continue;
      const std::string text = field(column, item);
      std::fprintf(out, "%s%s", separator, text.c_str());
      separator = ",";
    }
    std::fprintf(out, "\n");
  }
}

#endif  // KORRIN_REPORT_CSV_TABLE_H
