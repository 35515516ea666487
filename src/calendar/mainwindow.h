#pragma once

#include <QMainWindow>

#include "app/appdata.h"
#include "gui/qtext.h"

namespace planorix {

// The main window. For now an empty window with the caption of the empty state.
class TForm1 : public QMainWindow {
public:
    explicit TForm1(AppData& appData, QWidget* parent = nullptr)
        : QMainWindow(parent), appData_(appData) {
        setWindowTitle(toQt(kAppTitle));
    }

private:
    [[maybe_unused]] AppData& appData_;
};

}  // namespace planorix
