#pragma once

#include <QValidator>

namespace planorix {

// Refuses characters that Windows-1252 cannot hold, so that an edit shows what is stored,
// and, given a width, input whose Windows-1252 form is longer than the field; also any of
// the characters set as refused.
class Win1252Validator : public QValidator {
    Q_OBJECT
public:
    explicit Win1252Validator(QObject* parent = nullptr) : QValidator(parent) {}
    Win1252Validator(int width, QObject* parent) : QValidator(parent), width_(width) {}
    void setRefused(QString characters) { refused_ = std::move(characters); }
    State validate(QString& input, int& pos) const override;

private:
    int width_ = 0;  // 0 for no limit
    QString refused_;
};

}  // namespace planorix
