/*
 * Translates a hardware line-rate code into its pair of SNMP values by a linear search through one
 * fixed table.
 */
#include "frame/mainframe/vorquilla/VorqSnmp.h"

const CVorqSnmp::LineRateRow CVorqSnmp::mcLinerateToSnmp[] = {
    {131, 2, 2},  {1155, 2, 2}, {134, 3, 3},  {1158, 3, 3}, {1189, 5, 7}, {1057, 5, 9},
    {1185, 5, 8}, {1156, 4, 3}, {1024, 4, 2}, {1152, 4, 6}, {1108, 6, 4}, {1236, 6, 5},
    {1220, 6, 3}, {1088, 6, 2}, {1216, 6, 6}, {1188, 7, 7}, {1056, 7, 9}, {1184, 7, 8},
    {1956, 8, 7}, {1824, 8, 9}, {1952, 8, 8}, {-1, 1, 1},
};

void CVorqSnmp::lineRateToSnmp(eHwLineRateCode code, int* first, int* second) {
    const LineRateRow* row = mcLinerateToSnmp;
    // The row with -1 stops the search and supplies 1, 1; code 1188 stops at 7, 7.
    while (row->code != -1 && row->code != static_cast<int>(code))
        ++row;
    if (first)
        *first = row->first;
    if (second)
        *second = row->second;
}
