// EOSQLExpression: the SQL statement that fetches an entity's rows satisfying a qualifier. The
// text holds only names from the model (quoted) and "?" for every value the qualifier
// compares; the values travel separately, bound to the statement.
//
// Key paths through to-one relationships become LEFT JOINs; through to-many relationships,
// EXISTS subqueries (a to-many path is satisfied when any destination row is). A path may cross
// into another model only when that model's rows are in the same database file. Each comparison
// calls a function that the connection gets from addFunctionsToConnection: it reads both values
// as records and qualifiers do (by the attributes' declared classes) and compares them with the
// in-memory rules, so a fetch picks the rows the qualifier picks in memory; it never answers
// NULL, so "not" keeps its meaning. Key paths may name class properties only.
#pragma once

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOQualifier.h"
#include "platform/eof/SQLiteConnection.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <vector>

class EOSQLExpression : public NSObject {
    QL_OBJECT(EOSQLExpression, NSObject)
public:
    ~EOSQLExpression() override;

    const Ref<EOEntity>& entity() const { return _entity; }
    // A SELECT of every attribute of the rows that satisfy the qualifier (nil: every row), in
    // primary-key order. A key the model does not have raises NSInvalidArgumentException.
    void prepareSelectExpressionWithQualifier(const EOQualifier* qualifier);
    // A SELECT of the rows whose attributes (by index) hold one of the lists of values, in
    // primary-key order: the rows that relationships lead to.
    void prepareSelectExpressionWithAttributeValues(const std::vector<std::size_t>& attributeIndexes,
                                                    const std::vector<std::vector<Ref<NSObject>>>& valueLists);
    Ref<NSString> statement() const;
    // The values for the "?" of the statement, in order.
    const Ref<NSMutableArray>& bindVariableValues() const { return _bindVariableValues; }
    // How deep SQLite's expression tree for the condition is, at most.
    int expressionDepth() const { return _expressionDepth; }

    // The comparison function the statements call: (operator, value, its class, value, its class).
    static constexpr const char* comparisonFunctionName = "eo_satisfies";
    static void addFunctionsToConnection(ql::SQLiteConnection& connection);

    // "name" with inner quotes doubled: any name is one identifier.
    static std::string quotedIdentifier(const NSString& name);

protected:
    explicit EOSQLExpression(Ref<EOEntity> entity);
    EOSQLExpression(const EOSQLExpression&) = default;

private:
    void prepareSelect(const std::string& joins, const std::string& where);

    Ref<EOEntity> _entity;
    std::string _statement;
    Ref<NSMutableArray> _bindVariableValues;
    int _expressionDepth = 0;
};
