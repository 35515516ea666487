#pragma once

#include <optional>
#include <string>

namespace planorix {

// What a paint handler decided for a cell; an unset colour stays as the grid gave it.
struct CellLook {
    std::string text;
    std::optional<long> textColour;
    std::optional<long> background;
};

}  // namespace planorix
