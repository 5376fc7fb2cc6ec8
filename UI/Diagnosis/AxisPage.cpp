#include "UI/Diagnosis/AxisPage.h"

#include "ui_AxisPage.h"

AxisPage::AxisPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AxisPage>()) {
    ui->setupUi(this);
}

// Defined here, where the form class is complete.
AxisPage::~AxisPage() = default;
