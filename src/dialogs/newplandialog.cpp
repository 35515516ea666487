/*
 * A dialog that makes a new plan's files, either from the template or with the employees of a
 * listed plan. In save-as mode it copies the current plan under a new name instead. FormInitialize
 * fills the plan list and switches the form to save-as mode, so it is meant to run before the
 * dialog is shown. BtnErstellenClick cleans and checks the name, asks before overwriting, then
 * copies through copyTo, which picks the source and turns a failed copy into a refusal text. It
 * closes with 1 and sets createdPlan; cancel closes with 2.
 */
#include "dialogs/newplandialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "base/kptools.h"
#include "base/win1252.h"
#include "base/files.h"
#include "dialogs/plancopy.h"
#include "dialogs/planlist.h"
#include "gui/messagebox.h"
#include "gui/qtext.h"
#include "gui/textvalidator.h"
#include "store/planfiles.h"

namespace planorix {

namespace {
constexpr int kSaveAsHeight = 103;
}

TFormDateiNeu::TFormDateiNeu(std::string planFolder, std::string currentPlan, bool lSpeichernUnter,
                             QWidget* parent)
    : PlanDialog(parent, 507, 313),
      planFolder_(std::move(planFolder)),
      currentPlan_(std::move(currentPlan)),
      lSpeichernUnter_(lSpeichernUnter) {
    CreateForm();
}

void TFormDateiNeu::CreateForm() {
    setWindowTitle(toQt("Neue Datei erstellen"));
    auto* grid = new QGridLayout(this);
    oLabel1 = new QLabel(toQt("Bezeichnung:"), this);
    oLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    oEditFileName = new QLineEdit(this);
    // The validator limits typed text to what Win1252Validator accepts.
    oEditFileName->setValidator(new Win1252Validator(oEditFileName));
    oLabel1->setBuddy(oEditFileName);
    oBtnErstellen = plainButton("Erstellen");
    oButton2 = plainButton("Abbrechen");
    oCbxUebernehmen = new QCheckBox(toQt("Mitarbeiter aus dieser Datei \xFC"
                                         "bernehmen:"),
                                    this);
    oBrwFiles = new PlanList(this);
    grid->addWidget(oLabel1, 0, 0);
    grid->addWidget(oEditFileName, 0, 1);
    grid->addWidget(oBtnErstellen, 0, 2);
    grid->addWidget(oButton2, 1, 2);
    grid->addWidget(oCbxUebernehmen, 1, 0, 1, 2);
    grid->addWidget(oBrwFiles, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    connect(oBtnErstellen, &QPushButton::clicked, this, &TFormDateiNeu::BtnErstellenClick);
    connect(oButton2, &QPushButton::clicked, this, [this] { done(2); });
}

void TFormDateiNeu::FormInitialize() {
    // An empty folder disables the take-over option, since there is no plan to take employees
    // from.
    oBrwFiles->setNames(GETALLJOBFILENAMES(planFolder_));
    if (oBrwFiles->names().empty())
        oCbxUebernehmen->setEnabled(false);
    // Save-as needs neither a source list nor the option, so both are hidden and the window
    // shrinks to kSaveAsHeight before being centred again.
    if (lSpeichernUnter_) {
        oCbxUebernehmen->hide();
        oBrwFiles->hide();
        setWindowTitle(toQt("Datei speichern unter"));
        oBtnErstellen->setText(toQt("&Speichern"));
        resize(width(), kSaveAsHeight);
        centreOnScreen();
    }
}

void TFormDateiNeu::BtnErstellenClick() {
    // Forbidden characters are removed in the field itself, so the user sees the name that is
    // actually used.
    oEditFileName->setText(toQt(DELETEFORBIDDENCHAR(fromQt(oEditFileName->text()))));
    const std::string name = TRM(fromQt(oEditFileName->text()));
    if (isBlank(name)) {
        stopBox(toQt("Bitte geben Sie eine Bezeichnung ein."));
        oEditFileName->setFocus();
        return;
    }
    if (const std::string problem = planNameProblem(name); !problem.empty()) {
        refuse(name, problem);  // a hidden file's name, or too long for the file system
        return;
    }
    // existingPlanName yields the spelling of an existing plan of that name, so an overwrite keeps
    // the files' spelling; declining the overwrite returns to the name field.
    const auto existing = existingPlanName(planFolder_, name);
    if (existing && !askNoYes(toQt("Eine Datei mit der Bezeichnung wurde bereits angelegt." + CCRLF(2) +
                                   "Soll sie \xFC"
                                   "berschrieben werden?"))) {
        oEditFileName->setFocus();
        return;
    }
    const std::string target = existing.value_or(name);
    // Saved under its own name the open plan stays as it is, and is opened again.
    const bool ownName = lSpeichernUnter_ && samePlanName(target, currentPlan_);
    // A refusal text leaves the dialog open with the target named in the message; an empty text
    // means the plan exists.
    if (const std::string refused = ownName ? std::string() : copyTo(target, existing.has_value());
        !refused.empty()) {
        refuse(target, refused);
        return;
    }
    created_ = target;
    done(1);
}

std::string TFormDateiNeu::copyTo(const std::string& target, bool targetExists) {
    // The source is the current plan in save-as mode, the selected listed plan when employees are
    // taken over, and the template otherwise; with no selection, an empty name is looked up.
    const bool withStaff = !lSpeichernUnter_ && oCbxUebernehmen->isChecked();
    std::optional<PlanFiles> source;
    if (lSpeichernUnter_)
        source = planFiles(planFolder_, currentPlan_);
    else if (withStaff)
        source = planFiles(planFolder_, oBrwFiles->selectedName().value_or(""));
    else
        source = templateFiles();
    if (!source)
        return "Die Quelldatei wurde nicht gefunden.";
    // Taking employees from the plan being overwritten is refused with the Invalid text, "Quelle
    // und Ziel sind dieselbe Datei."
    if (withStaff && samePlanName(*oBrwFiles->selectedName(), target))
        return copyRefusalText(CopyResult({Status::Invalid, target}, 0));
    // Without a template a new name still gives a plan: the open creates it empty.
    if (!lSpeichernUnter_ && !withStaff && !targetExists && !fileExists(source->table))
        return {};
    // copyPlanFiles is told to empty the entries exactly when employees are taken over, so the new
    // plan keeps staff but not their entries.
    return copyRefusalText(copyPlanFiles(*source, *planFiles(planFolder_, target), withStaff));
}

void TFormDateiNeu::refuse(const std::string& name, const std::string& reason) {
    stopBox(toQt("Die Datei " + name + " konnte nicht angelegt werden.\r\n" + reason));
    oEditFileName->setFocus();
}

}  // namespace planorix
