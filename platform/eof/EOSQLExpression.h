// EOSQLExpression: the SQL statement that fetches an entity's rows satisfying a qualifier. The
// text holds only names from the model (quoted) and "?" for every value the qualifier
// compares; the values travel separately, bound to the statement.
//
// Key paths through to-one relationships become LEFT JOINs; through to-many relationships,
// EXISTS subqueries (a to-many path is satisfied when any destination row is). Comparisons never
// answer NULL, so "not" keeps the meaning the in-memory evaluation gives it. A path may cross into
// another model only when that model's rows are in the same database file. Values of mixed kinds
// (text in a numeric column) compare by SQLite's rules.
#pragma once

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOQualifier.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>

class EOSQLExpression : public NSObject {
    QL_OBJECT(EOSQLExpression, NSObject)
public:
    ~EOSQLExpression() override;

    const Ref<EOEntity>& entity() const { return _entity; }
    // A SELECT of every attribute of the rows that satisfy the qualifier (nil: every row), in
    // primary-key order. A key the model does not have raises NSInvalidArgumentException.
    void prepareSelectExpressionWithQualifier(const EOQualifier* qualifier);
    Ref<NSString> statement() const;
    // The values for the "?" of the statement, in order.
    const Ref<NSMutableArray>& bindVariableValues() const { return _bindVariableValues; }

    // "name" with inner quotes doubled: any name is one identifier.
    static std::string quotedIdentifier(const NSString& name);

protected:
    explicit EOSQLExpression(Ref<EOEntity> entity);
    EOSQLExpression(const EOSQLExpression&) = default;

private:
    Ref<EOEntity> _entity;
    std::string _statement;
    Ref<NSMutableArray> _bindVariableValues;
};
