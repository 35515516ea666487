#pragma once

#include <QValidator>

namespace planorix {

// Refuses characters that Windows-1252 cannot hold, so that an edit shows what is stored.
class Win1252Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace planorix
