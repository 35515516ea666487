/*
 * Builds a fixed-size about dialog on a white background: a top band with the logo and a close
 * button that accepts the dialog, and a picture below it with a raised panel showing the version.
 * The constructor builds the widgets first and then fills in the version label, because that label
 * only exists once the form has been built.
 */
#include "dialogs/aboutdialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/application.h"
#include "gui/productlogo.h"
#include "gui/qtext.h"
#include "gui/screenplace.h"
#include "gui/widgets/icons.h"

namespace planorix {

namespace {

constexpr int kWidth = 420;
constexpr int kBandHeight = 60;
constexpr int kPictureHeight = 240;

}  // namespace

TFormUeber::TFormUeber(QWidget* parent) : QDialog(parent) {
    CreateForm();
    FormInitialize();
    centreWhenShown(*this);
}

// Never asks left() for a negative count, so any text shorter than two characters gives an empty
// string.
QString TFormUeber::releaseText(const QString& fileVersion) {
    return fileVersion.left(std::max<qsizetype>(0, fileVersion.size() - 2));
}

void TFormUeber::CreateForm() {
    setWindowTitle(
        toQt("\xDC"
             "ber"));
    // The band and the picture are stacked, giving a window of 420 by 300.
    setFixedSize(kWidth, kBandHeight + kPictureHeight);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* logo = new QLabel(this);
    logo->setPixmap(productLogo());
    logo->setGeometry(8, 4, 200, 52);
    logo->setAccessibleName(QStringLiteral("Planorix"));

    closeButton = new QPushButton(icon(QStringLiteral("32Exit")),
                                  toQt("&Schlie\xDF"
                                       "en"),
                                  this);
    closeButton->setIconSize(QSize(20, 20));
    closeButton->setAutoDefault(false);
    closeButton->setGeometry(kWidth - 118, 14, 110, 32);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* picture = new QLabel(this);
    picture->setGeometry(0, kBandHeight, kWidth, kPictureHeight);
    // The geometry is set before the pixmap, so that startPanePicture receives the 420 by 240
    // size.
    picture->setPixmap(startPanePicture(picture->size()));

    // Because the panel is a child of the picture, its geometry is relative to the picture: it
    // spans 230 to 400, ending 20 from the right edge and 16 from the bottom.
    auto* panel = new QFrame(picture);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->setPalette(white);
    panel->setGeometry(kWidth - 190, kPictureHeight - 44, 170, 28);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    row->addWidget(new QLabel(QStringLiteral("Version:"), panel));
    oLabelRelease = new QLabel(panel);
    oLabelRelease->setFixedWidth(90);
    row->addWidget(oLabelRelease);
}

void TFormUeber::FormInitialize() { oLabelRelease->setText(releaseText(Application::fileVersion())); }

}  // namespace planorix
