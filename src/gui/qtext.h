#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one place where Windows-1252 text of the model meets QString.
namespace planorix {

QString toQt(std::string_view win1252);
std::string fromQt(const QString& text);

}  // namespace planorix
