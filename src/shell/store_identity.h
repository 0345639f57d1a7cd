#pragma once

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;

namespace nuvra {

class Shell;

// The store card's widgets that the commands read and write.
struct StoreFields {
    QLabel* lbl_logo_prev = nullptr;
    QLineEdit* txt_sname = nullptr;
    QLineEdit* txt_sphone = nullptr;
};

// The shop's name, phone and logo, kept from the settings page's store card.
class StoreIdentity {
public:
    StoreIdentity(Shell& shell, const StoreFields& fields);

    // Both check the settings right first.
    // Stores the trimmed name and phone and refreshes the screens that show them.
    void _save_store();
    // Lets the user choose the logo file and stores its path as chosen.
    void _upload_logo();

    // The file-open dialog for the logo; an empty path means the user cancelled.
    std::function<QString()> choose_logo_file;

private:
    void refresh_launch_identity();

    Shell& shell_;
    const StoreFields& widgets_;
};

}  // namespace nuvra
