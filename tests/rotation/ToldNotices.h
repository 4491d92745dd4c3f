// Collects what the rotation layer hands back to be told, in the form the
// fake message boxes record what a presenter shows, so that tests compare
// notices with the boxes the user would see.
#pragma once

#include "common/Notice.h"
#include "tests/support/FakeServices.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora::fakes {

class ToldNotices {
public:
    // Keeps the notices and gives back the result.
    template <class T>
    T operator()(Outcome<T> outcome) {
        (*this)(std::move(outcome.notices));
        return std::move(outcome.value);
    }
    void operator()(const Notices& notices) {
        for (const Notice& notice : notices)
            shown.push_back({notice.text, notice.caption, MessageButtons::Ok, notice.icon});
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ShownMessage& message : shown) texts.push_back(message.text);
        return texts;
    }

    ShownMessages shown;
};

} // namespace velmora::fakes
