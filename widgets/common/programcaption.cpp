/*
 * One function-local static holds the caption; setProgramCaption writes it, programCaption returns
 * it.
 */
#include "widgets/common/programcaption.h"

namespace lumarind {

namespace {

QString &caption()
{
    static QString value;
    return value;
}

} // namespace

void setProgramCaption(const QString &text)
{
    caption() = text;
}

QString programCaption()
{
    return caption();
}

} // namespace lumarind
