// NSTextStorage: the text that text views edit: an attributed string that tells the layout
// managers laid over it when it changed, so that every view showing it (two views may share one
// storage) lays out and redraws.
#pragma once

#include "platform/foundation/NSAttributedString.h"

#include <vector>

class NSLayoutManager;

class NSTextStorage : public NSMutableAttributedString {
    QL_OBJECT(NSTextStorage, NSMutableAttributedString)
public:
    ~NSTextStorage() override;

    // Not retained: a layout manager removes itself before it goes.
    void addLayoutManager(NSLayoutManager* manager);
    void removeLayoutManager(NSLayoutManager* manager);
    const std::vector<NSLayoutManager*>& layoutManagers() const { return _layoutManagers; }

    // The characters or attributes changed: every layout manager lays out again.
    void edited();
    // Replaces the whole contents (nil empties it) and reports the change.
    void setContents(const NSAttributedString* string);

protected:
    NSTextStorage() = default;
    NSTextStorage(const NSTextStorage&) = delete;

private:
    std::vector<NSLayoutManager*> _layoutManagers;
};
