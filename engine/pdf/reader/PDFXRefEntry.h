// PDFXRefEntry: one object slot of a PDF file being read. Parsed objects hold the entry wherever
// the file holds an indirect reference; the reader loads its value on demand.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <cstddef>

class PDFXRefEntry : public NSObject {
    QL_OBJECT(PDFXRefEntry, NSObject)
public:
    enum class State {
        Unknown = 0,    // no cross-reference section lists it
        Free = 1,
        Loaded = 2,     // value holds the object
        InUse = 3,      // at fileoffset, not loaded yet
        Compressed = 4, // inside an object stream, not loaded yet
    };

    ~PDFXRefEntry() override;

    static Ref<PDFXRefEntry> newEntryWithIndex(int objectNumber);

    State state() const { return _state; }
    void setState(State state) { _state = state; }
    int objectNumber() const { return _objectNumber; }
    // The offset of the object's "N G obj" header.
    std::size_t fileoffset() const { return _fileoffset; }
    void setFileoffset(std::size_t offset) { _fileoffset = offset; }
    // For a compressed object: the object stream that holds it and its index there.
    int objectStreamNumber() const { return _objectStreamNumber; }
    int objectStreamIndex() const { return _objectStreamIndex; }
    void setObjectStream(int number, int index);
    const Ref<NSObject>& value() const { return _value; }
    void setValue(Ref<NSObject> value) { _value = std::move(value); }
    // Set while its object is being parsed, so that an object that needs itself is caught.
    bool isLoading() const { return _loading; }
    void setLoading(bool loading) { _loading = loading; }

    // "%d 0 R": never the value, so that cyclic objects print.
    Ref<NSString> description() const override;

protected:
    explicit PDFXRefEntry(int objectNumber);
    PDFXRefEntry(const PDFXRefEntry&) = default;

private:
    State _state = State::Unknown;
    int _objectNumber;
    std::size_t _fileoffset = 0;
    int _objectStreamNumber = 0;
    int _objectStreamIndex = 0;
    Ref<NSObject> _value;
    bool _loading = false;
};
