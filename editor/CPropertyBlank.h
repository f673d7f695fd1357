#pragma once
// The empty page of the navigation entries that have no page of their own.

#include <QWidget>

class CPropertyBlank : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyBlank(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("BlankPage")); }
};
