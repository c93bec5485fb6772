// EOQualifier: a condition on objects, read from text such as "name = 'Smith' and amount > 100"
// (the syntax is in EOQualifierParser.h). A qualifier tests objects in memory through key-value
// coding, and EOSQLExpression turns it into an SQL condition for fetches.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>

enum class EOQualifierOperator {
    Equal,
    NotEqual,
    LessThan,
    LessThanOrEqualTo,
    GreaterThan,
    GreaterThanOrEqualTo,
    Like,
    CaseInsensitiveLike,
};

class EOQualifier : public NSObject {
    QL_OBJECT(EOQualifier, NSObject)
public:
    ~EOQualifier() override;
    // Registers the class method "qualifierWithQualifierFormat:".
    static void setUpClass(Class& record);

    // The qualifier the text describes (no arguments); a malformed text raises
    // NSInvalidArgumentException naming the position.
    static Ref<EOQualifier> qualifierWithQualifierFormat(const NSString& format);
    // "=", "<>", "<", "<=", ">", ">=", "like", "caseInsensitiveLike".
    static const char* stringForOperator(EOQualifierOperator qualifierOperator);

    // Whether the object satisfies the qualifier. Key paths are read with valueForKeyPath:; a
    // path through an array (a to-many relationship) is satisfied when any of its values is.
    virtual bool evaluateWithObject(const NSObject* object) const = 0;

    // The qualifier as format text, parenthesised so that it reads back as the same tree.
    Ref<NSString> description() const override;
    virtual void appendFormatText(std::string& text) const = 0;

protected:
    EOQualifier();
    EOQualifier(const EOQualifier&) = delete;
};
