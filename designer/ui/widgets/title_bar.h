#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include <string>

// A panel's title bar: a caption on the left, room for buttons on the right.
class TitleBar : public QFrame {
    Q_OBJECT

public:
    explicit TitleBar(const std::string& caption, QWidget* parent = nullptr);

    std::string Caption() const { return label_->text().toStdString(); }
    void SetCaption(const std::string& caption) {
        label_->setText(QString::fromStdString(caption));
    }
    // Buttons go after the caption, right-aligned.
    void AddWidget(QWidget* widget) { layout_->addWidget(widget); }

private:
    QLabel* label_;
    QHBoxLayout* layout_;
};
