#pragma once

#include <QObject>

// Space runs the highlighted item of a menu, as Enter does: Qt's styles here leave Space to the
// menu's search by letter, so that it only moves the highlight.
namespace planorix {

class MenuSpaceFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace planorix
