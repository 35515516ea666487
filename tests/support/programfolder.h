#pragma once

#include <memory>

#include "app/mainwindow.h"
#include "gui/widgets/shiftpanel.h"
#include "support/planfolder.h"

namespace planorix::testing {

// The program folder with the main window over it.
struct ProgramFolder : PlanFolder {
    // The main window, created and shown as the start does.
    std::unique_ptr<TForm1> start() {
        auto w = std::make_unique<TForm1>(app, nullptr, root);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1280 + ShiftPanel::kOpenWidth, 700);
        w->show();
        return w;
    }
};

}  // namespace planorix::testing
