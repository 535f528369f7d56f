#pragma once

#include "reports/DepartmentLines.h"
#include "scoring/ClassificationList.h"

#include <QMetaType>
#include <QVariant>

// The department values the lists keep on their lines.
Q_DECLARE_METATYPE(kalmora::DepartmentLine)
Q_DECLARE_METATYPE(kalmora::DepartmentEntry)

namespace kalmora {

inline DepartmentLine DepartmentLineOf(const QVariant& value)
{
    return value.value<DepartmentLine>();
}

}  // namespace kalmora
