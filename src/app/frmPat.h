#pragma once

#include "reports/DepartmentLines.h"
#include "app/AppContext.h"

#include <QDialog>

#include <string>

class QWidget;

namespace kalmora {

class FixedColumnList;

// The patient level of the ICU reports: the stays of the department on the department list's current
// line, from which the report of a stay is opened.
class frmPat : public QDialog {
    Q_OBJECT

public:
    // The stays of `department`, a line of the department list.
    frmPat(AppContext& context, DepartmentLine department, QWidget* parent = nullptr);

public slots:
    void reject() override;

private:
    void LoadList();
    void OnButton(int index);
    void ChooseStay();

    AppContext& m_context;
    DepartmentLine m_department;
    FixedColumnList* m_list = nullptr;
};

}  // namespace kalmora
