#pragma once

#include "reports/DepartmentLines.h"
#include "app/AppContext.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kalmora {

class FixedColumnList;

// The department level of the ICU reports: lists the imported departments, opens the stays of one of
// them and deletes the data of the chosen ones. It stays open under the windows it opens, which read
// its current line and its selection.
class frmAbt : public QDialog {
    Q_OBJECT

public:
    explicit frmAbt(AppContext& context, QWidget* parent = nullptr);

    // The department at the list's current index; nothing when there is none.
    std::optional<DepartmentLine> CurrentDepartment() const;
    // The indexes of the selected lines, in list order.
    std::vector<int> SelectedLines() const;
    int LineCount() const;

private:
    void LoadList();
    // Shows the departments with the first one selected.
    void ShowDepartments(const std::vector<DepartmentLine>& departments);
    std::vector<DepartmentLine> ShownDepartments() const;
    void OnButton(int index);
    void OpenStays();
    void DeleteSelected();
    void OpenAnalysis();

    AppContext& m_context;
    FixedColumnList* m_list = nullptr;
};

}  // namespace kalmora
