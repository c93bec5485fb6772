/*
 * Shows the kit's modal panels as Qt dialogs: a panel method builds its dialog from the request,
 * blocks until the user is done and turns the widgets' state into the kit's answer. Dialogs go
 * through runModal(), which keeps the kit's modal run loop mode and window updates going on a
 * timer, while the pop-up menu runs in QMenu's own loop. The dialogs live on the stack and own the
 * widgets in their layouts, so answers are read before the method returns. The page layout and
 * print requests are written to only after the user accepts.
 */
#include "platform/kit/qt/QtPanels.h"

#include "platform/foundation/NSLog.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/back/PrintSpooler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <functional>

namespace ql::qt {

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// Runs a dialog while the kit's modal-panel work goes on; no exception of that work crosses
// Qt's frames: it is logged.
int runModal(QDialog& dialog)
{
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {
        try {
            NSRunLoop::currentRunLoop()->runPendingInMode(NSModalPanelRunLoopMode);
            if (NSApp)
                NSApp->updateWindows();
        } catch (const std::exception& exception) {
            if (NSApp)
                NSApp->reportException(exception);
        }
    });
    // The timer fires inside the loop that exec() runs, about every 30 milliseconds, and stops
    // when tick leaves scope. Without it the work pending for the modal mode would wait until the
    // dialog closes.
    tick.start(30);
    return dialog.exec();
}

// Kit points are y up from the bottom of the screen, Qt's are y down from the top: on a screen
// 1080 high, y 100 becomes 980. With no screen a height of 1024 is assumed.
QPoint qtPoint(NSPoint point)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    int height = screen ? screen->geometry().height() : 1024;
    return QPoint(static_cast<int>(std::lround(point.x)), height - static_cast<int>(std::lround(point.y)));
}

// Adds the entries to the menu and records for each plain item its path of indexes from the top,
// which popUpMenu() looks up later. A submenu recurses with its own path as prefix; its title gets
// no path and so cannot be the answer.
void fillMenu(QMenu& menu, const std::vector<MenuEntry>& entries, std::vector<int> path,
              std::map<QAction*, std::vector<int>>& paths)
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const MenuEntry& entry = entries[index];
        std::vector<int> here = path;
        // The index counts separators too, so it matches the position in the request's list: the
        // third entry of the submenu at position 1 gets {1, 2}.
        here.push_back(static_cast<int>(index));
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        if (!entry.submenu.empty()) {
            QMenu* submenu = menu.addMenu(text(entry.title));
            submenu->setEnabled(entry.enabled);
            fillMenu(*submenu, entry.submenu, here, paths);
            continue;
        }
        QAction* action = menu.addAction(text(entry.title));
        action->setEnabled(entry.enabled);
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
        paths[action] = here;
    }
}

// A file dialog that takes a document package (a folder with one of the types) as a file:
// choosing it, entering it or typing its path and pressing Return opens it.
class PackageFileDialog final : public QFileDialog {
public:
    PackageFileDialog(const QString& title, const std::vector<std::string>& packageTypes)
        : QFileDialog(nullptr, title), _packageTypes(packageTypes)
    {
        // accept() looks for the name field among the dialog's child widgets, which a native
        // dialog would not have.
        setOption(QFileDialog::DontUseNativeDialog);
        // Double-clicking a folder enters it instead of accepting, so for a package the entering
        // itself has to end the dialog.
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& directory) {
            if (isPackage(directory))
                acceptPackage(directory);
        });
    }

    const QString& package() const { return _package; }

    void accept() override
    {
        // What the user typed counts first: the selection may still show an earlier choice.
        if (auto* typed = findChild<QLineEdit*>("fileNameEdit"); typed && !typed->text().isEmpty()) {
            // A relative name is resolved against the folder shown; an absolute path is kept.
            QString path = QDir(directory()).absoluteFilePath(typed->text());
            if (isPackage(path)) {
                acceptPackage(path);
                return;
            }
        }
        for (const QString& file : selectedFiles()) {
            if (isPackage(file)) {
                acceptPackage(file);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    // True for an existing folder whose name ends in a dot and one of the types, case-sensitively.
    // With no types it is false for every path, and the class acts as an ordinary file dialog.
    bool isPackage(const QString& path) const
    {
        if (!QFileInfo(path).isDir())
            return false;
        // cleanPath() drops a trailing slash, which would hide the ending: "/docs/a.pkg/" is
        // tested as "/docs/a.pkg".
        QString name = QDir::cleanPath(path);
        for (const std::string& type : _packageTypes) {
            if (name.endsWith("." + text(type)))
                return true;
        }
        return false;
    }
    void acceptPackage(const QString& path)
    {
        _package = QDir::cleanPath(path);
        // Ends the dialog through done(), since calling accept() here would find the same package
        // and come back without end.
        done(QDialog::Accepted);
    }

    std::vector<std::string> _packageTypes;
    QString _package;
};

} // namespace

QtPanels::QtPanels() = default;

QtPanels::~QtPanels() = default;

int QtPanels::runAlertPanel(const AlertPanelRequest& request)
{
    QMessageBox box;
    box.setWindowTitle(text(request.title));
    box.setText(text(request.title));
    box.setInformativeText(text(request.message));
    box.setIcon(QMessageBox::Warning);
    QPushButton* defaultButton = box.addButton(text(request.defaultButton), QMessageBox::AcceptRole);
    QPushButton* alternateButton = request.alternateButton.empty()
        ? nullptr
        : box.addButton(text(request.alternateButton), QMessageBox::DestructiveRole);
    QPushButton* otherButton = request.otherButton.empty() ? nullptr : box.addButton(text(request.otherButton), QMessageBox::RejectRole);
    box.setDefaultButton(defaultButton);
    // Escape and closing the window then count as the other button.
    if (otherButton)
        box.setEscapeButton(otherButton);
    runModal(box);
    // An absent button is null, and clickedButton() is null when no button was pressed; without
    // the second test the two would match.
    if (box.clickedButton() == alternateButton && alternateButton)
        return NSAlertAlternateReturn;
    if (box.clickedButton() == otherButton && otherButton)
        return NSAlertOtherReturn;
    return NSAlertDefaultReturn;
}

FilePanelAnswer QtPanels::runFilePanel(const FilePanelRequest& request)
{
    bool opening = request.kind == FilePanelRequest::Kind::Open;
    // A folder with one of the types is a document package, opened rather than entered.
    bool packages = opening && !request.canChooseDirectories && !request.types.empty();
    PackageFileDialog dialog(text(request.title), packages ? request.types : std::vector<std::string>());
    dialog.setAcceptMode(opening ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (opening)
        dialog.setFileMode(request.canChooseDirectories ? QFileDialog::Directory
                                                        : (request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                                                           : QFileDialog::ExistingFile));
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.directory.empty())
        dialog.setDirectory(text(request.directory));
    if (!request.file.empty())
        dialog.selectFile(text(request.file));
    // Types "rtf" and "txt" give the filter "*.rtf *.txt"; with no types no filter is set.
    QStringList patterns;
    for (const std::string& type : request.types)
        patterns << "*." + text(type);
    if (!patterns.isEmpty())
        dialog.setNameFilter(patterns.join(' '));
    FilePanelAnswer answer;
    if (runModal(dialog) != QDialog::Accepted)
        return answer;
    answer.button = NSOKButton;
    // A package ended the dialog by itself, so the ordinary selection may not name it; its path is
    // the whole answer.
    if (!dialog.package().isEmpty()) {
        answer.filenames.push_back(dialog.package().toStdString());
        return answer;
    }
    for (const QString& file : dialog.selectedFiles())
        answer.filenames.push_back(file.toStdString());
    // An accepted dialog without a name counts as cancelled, so NSOKButton comes with at least one
    // name.
    if (answer.filenames.empty())
        answer.button = NSCancelButton;
    return answer;
}

int QtPanels::runPageLayoutPanel(PageLayoutRequest& request)
{
    QDialog dialog;
    dialog.setWindowTitle("Page Layout");
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox;
    for (const std::string& name : request.paperNames)
        paper->addItem(text(name));
    // A paper the list lacks is added, so that pressing OK without a change keeps it. An empty
    // name is not added: the first paper, if any, stays current and OK writes it to the request.
    if (paper->findText(text(request.paperName)) < 0 && !request.paperName.empty())
        paper->addItem(text(request.paperName));
    paper->setCurrentText(text(request.paperName));
    form->addRow("Paper:", paper);
    auto* portrait = new QRadioButton("Portrait");
    auto* landscape = new QRadioButton("Landscape");
    (request.orientation == 1 ? landscape : portrait)->setChecked(true);
    // The two radio buttons exclude each other because they share this parent widget.
    auto* orientations = new QWidget;
    auto* orientationLayout = new QHBoxLayout(orientations);
    orientationLayout->setContentsMargins(0, 0, 0, 0);
    orientationLayout->addWidget(portrait);
    orientationLayout->addWidget(landscape);
    form->addRow("Orientation:", orientations);
    // These stay null when margins are not shown; the same flag guards reading them below.
    QDoubleSpinBox* margins[4] = {};
    if (request.showsMargins) {
        const char* labels[4] = {"Left margin:", "Right margin:", "Top margin:", "Bottom margin:"};
        float values[4] = {request.leftMargin, request.rightMargin, request.topMargin, request.bottomMargin};
        for (int index = 0; index < 4; ++index) {
            margins[index] = new QDoubleSpinBox;
            margins[index]->setDecimals(2);
            margins[index]->setRange(0, 1000);
            // The box rounds to two decimals and holds the value within 0..1000, so 72.128 comes
            // back as 72.13 and -5 as 0. Decimals and range are set before the value, as the
            // default range ends at 99.99.
            margins[index]->setValue(values[index]);
            form->addRow(labels[index], margins[index]);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (runModal(dialog) != QDialog::Accepted)
        return NSCancelButton;
    request.paperName = paper->currentText().toStdString();
    // Just 1 means landscape; any other value is shown as portrait and goes out as 0.
    request.orientation = landscape->isChecked() ? 1 : 0;
    if (request.showsMargins) {
        request.leftMargin = static_cast<float>(margins[0]->value());
        request.rightMargin = static_cast<float>(margins[1]->value());
        request.topMargin = static_cast<float>(margins[2]->value());
        request.bottomMargin = static_cast<float>(margins[3]->value());
    }
    return NSOKButton;
}

int QtPanels::runPrintPanel(PrintPanelRequest& request)
{
    QDialog dialog;
    dialog.setWindowTitle("Print");
    auto* form = new QFormLayout(&dialog);
    // The first entry is the spooler's own default; a name may also be typed.
    auto* printer = new QComboBox;
    printer->setEditable(true);
    // Its data is an empty string, the request's form for no particular printer. An empty request
    // name skips the lookup below and leaves this first entry current.
    printer->addItem("Default Printer", QString());
    for (const std::string& name : ql::printerNames())
        printer->addItem(text(name), text(name));
    if (!request.printerName.empty()) {
        // A printer the spooler does not list is added, so the request's choice survives; the
        // second findData() then finds it either way.
        int known = printer->findData(text(request.printerName));
        if (known < 0)
            printer->addItem(text(request.printerName), text(request.printerName));
        printer->setCurrentIndex(printer->findData(text(request.printerName)));
    }
    form->addRow("Printer:", printer);
    auto* copies = new QSpinBox;
    copies->setRange(1, 999);
    // Zero or negative copies start at 1, and the box holds larger numbers to 999.
    copies->setValue(std::max(request.copies, 1));
    form->addRow("Copies:", copies);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Print");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (runModal(dialog) != QDialog::Accepted)
        return NSCancelButton;
    // A typed name has no data of its own; the default entry has an empty one.
    QString chosen = printer->currentText() == printer->itemText(printer->currentIndex())
        ? printer->currentData().toString()
        : printer->currentText().trimmed();
    request.printerName = chosen.toStdString();
    request.copies = copies->value();
    return NSOKButton;
}

std::optional<FontPanelAnswer> QtPanels::runFontPanel(const FontPanelRequest& request)
{
    QDialog dialog;
    dialog.setWindowTitle("Font Panel");
    auto* layout = new QVBoxLayout(&dialog);
    auto* names = new QListWidget;
    for (const std::string& name : request.fontNames)
        names->addItem(text(name));
    auto current = names->findItems(text(request.fontName), Qt::MatchExactly);
    if (!current.isEmpty())
        names->setCurrentItem(current.front());
    layout->addWidget(names);
    auto* size = new QDoubleSpinBox;
    // Set before the value, because the default upper limit is 99.99 and would cut a larger size.
    // A size of 0 shows as 1.
    size->setRange(1, 999);
    size->setValue(request.pointSize);
    layout->addWidget(size);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Set");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Pressing Set with no current row gives the same answer as cancelling, since there is no font
    // to name.
    if (runModal(dialog) != QDialog::Accepted || !names->currentItem())
        return std::nullopt;
    return FontPanelAnswer {names->currentItem()->text().toStdString(), static_cast<float>(size->value())};
}

std::optional<std::string> QtPanels::runInputPanel(const InputPanelRequest& request)
{
    QInputDialog dialog;
    dialog.setWindowTitle(text(request.title));
    dialog.setLabelText(text(request.message));
    dialog.setTextValue(text(request.text));
    // An empty label keeps Qt's own button text.
    if (!request.okButton.empty())
        dialog.setOkButtonText(text(request.okButton));
    if (!request.cancelButton.empty())
        dialog.setCancelButtonText(text(request.cancelButton));
    if (runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // An empty string is a valid answer, distinct from the nullopt of a cancelled dialog.
    return dialog.textValue().toStdString();
}

std::optional<PanelColor> QtPanels::runColorPanel(const ColorPanelRequest& request)
{
    QColorDialog dialog;
    dialog.setWindowTitle("Colors");
    // Qt's own dialog: the platform's native one would not answer the kit's modal loop.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setOption(QColorDialog::ShowAlphaChannel, request.showsAlpha);
    // Components are fractions from 0 to 1, in the request as in the answer below.
    dialog.setCurrentColor(QColor::fromRgbF(request.color.red, request.color.green, request.color.blue, request.color.alpha));
    if (runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    QColor chosen = dialog.currentColor();
    return PanelColor {static_cast<float>(chosen.redF()), static_cast<float>(chosen.greenF()),
                       static_cast<float>(chosen.blueF()), static_cast<float>(chosen.alphaF())};
}

std::vector<int> QtPanels::popUpMenu(const PopUpMenuRequest& request)
{
    QMenu menu;
    std::map<QAction*, std::vector<int>> paths;
    fillMenu(menu, request.items, {}, paths);
    // QMenu::exec() opens the menu with this action at the given point, so the highlighted item
    // appears there. Paths of length 1 are top-level items; if the index names a separator or a
    // submenu, no action matches and the menu is placed by its corner.
    QAction* highlighted = nullptr;
    for (const auto& [action, path] : paths) {
        if (path.size() == 1 && path.front() == request.highlightedIndex)
            highlighted = action;
    }
    QAction* chosen = menu.exec(qtPoint(request.screenLocation), highlighted);
    // exec() gives null when the menu is dismissed; no path is recorded under null, so the answer
    // is empty.
    auto found = paths.find(chosen);
    return found == paths.end() ? std::vector<int>() : found->second;
}

} // namespace ql::qt
