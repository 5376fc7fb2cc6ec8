#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AxisPage;
}

// A bare form of the diagnosis windows: a group box around an empty table. Nothing in the library
// creates it, and it has no behaviour of its own.
class AxisPage : public QWidget {
    Q_OBJECT

public:
    explicit AxisPage(QWidget* parent = nullptr);
    ~AxisPage() override;

private:
    std::unique_ptr<Ui::AxisPage> ui;
};
