#include "qvos/qvosnestedtableitem.h"

QvosNestedTableItem::QvosNestedTableItem() = default;
QvosNestedTableItem::~QvosNestedTableItem() = default;
