/*
 * Turns a qualifier, or lists of attribute values, into one SELECT with its bound values. For a
 * qualifier, a Translator walks the tree: each comparison resolves its key paths to columns,
 * becomes a call of the comparison function and is wrapped in the EXISTS subqueries its paths
 * cross. To-one joins gather in the root scope meanwhile, so they are read only after the walk.
 * prepareSelect then puts the pieces together. Values are appended in the order their "?" are
 * written, and a connection needs addFunctionsToConnection before it can run a qualifier's
 * statement.
 */
#include "platform/eof/EOSQLExpression.h"

#include "platform/eof/EOAndQualifier.h"
#include "platform/eof/EOJoin.h"
#include "platform/eof/EOKeyComparisonQualifier.h"
#include "platform/eof/EOKeyValueQualifier.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EONotQualifier.h"
#include "platform/eof/EOOrQualifier.h"
#include "platform/eof/EOQualifierPrivate.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <stdexcept>
#include <deque>
#include <map>
#include <vector>

namespace {

// Qualifiers made by programs may nest without the parser's limit.
constexpr int maximumDepth = 1000;

// A FROM clause: one table under an alias, with the LEFT JOINs of the to-one paths read in it.
struct Scope {
    std::string alias;
    std::string joins;
    // Each key of a path here ends in a dot, and the path starts at the scope's own table.
    // "author.name" and "author.age" both find the alias stored under "author." and so share one
    // join.
    std::map<std::u16string, std::pair<std::string, Ref<EOEntity>>> toOneAliases; // path -> alias, entity
};

// An EXISTS subquery over a to-many relationship's destination table.
struct Subquery {
    std::string table;
    // The condition that ties the subquery's rows to the row of the enclosing alias; without it
    // EXISTS would look at the whole table.
    std::string correlation;
    Scope scope;
};

// Where a key path's value is: the subqueries it crosses, outermost first, and its column.
struct Column {
    std::deque<Subquery> subqueries;
    std::string expression;
    EOValueClass valueClass = EOValueClass::Stored;
};

// A condition's text and how deep SQLite's expression tree for it is.
struct Condition {
    std::string text;
    // An upper estimate, added up as the text is composed; prepareSelectExpressionWithQualifier
    // passes the total on as expressionDepth().
    int depth = 1;
};

// Long "and" and "or" lists are split in halves so that SQLite's expression tree grows with the
// logarithm of their length, not the length.
constexpr std::size_t flatJunctionLength = 8;

// The number written into the SQL text, which satisfiesComparison casts back to the enumerator.
int code(EOValueClass valueClass)
{
    return static_cast<int>(valueClass);
}

// The SQL function's body: it rebuilds both operands as objects from their stored values and class
// codes, then leaves the decision to evaluateOperator.
bool satisfiesComparison(const ql::SQLiteConnection::StoredValue* arguments, int count)
{
    using ColumnType = ql::SQLiteConnection::ColumnType;
    // These bounds take the named enumerators as the highest ones: an operator or class numbered
    // above them is refused here until the bound is moved.
    constexpr long long lastOperator = static_cast<long long>(EOQualifierOperator::CaseInsensitiveLike);
    constexpr long long lastClass = static_cast<long long>(EOValueClass::Data);
    auto isCode = [](const ql::SQLiteConnection::StoredValue& value, long long last) {
        return value.type == ColumnType::Integer && value.integer >= 0 && value.integer <= last;
    };
    // The codes arrive as plain SQL integers, so their type and range are checked before the casts
    // below turn them into enumerators.
    if (count != 5 || !isCode(arguments[0], lastOperator) || !isCode(arguments[2], lastClass) || !isCode(arguments[4], lastClass))
        throw std::invalid_argument("the arguments are not (operator, value, class, value, class)");
    Ref<NSObject> left = EOAttribute::valueForStoredValue(arguments[1], static_cast<EOValueClass>(arguments[2].integer));
    Ref<NSObject> right = EOAttribute::valueForStoredValue(arguments[3], static_cast<EOValueClass>(arguments[4].integer));
    return ql::evaluateOperator(left.get(), static_cast<EOQualifierOperator>(arguments[0].integer), right.get());
}

// Serves one statement: aliases, root joins and bindings pile up over the whole walk. It holds
// references, so the entity and the bindings array must outlive it.
class Translator {
public:
    Translator(EOEntity& entity, NSMutableArray& bindings)
        : _entity(entity)
        , _bindings(bindings)
    {
        // prepareSelect writes "t0" literally for the fetched table, so this name must stay the
        // same there; nextAlias starts at t1 for that reason.
        _root.alias = "t0";
    }

    const Scope& root() const { return _root; }

    Condition condition(const EOQualifier& qualifier, int depth)
    {
        // The limit bounds the recursion. The outermost qualifier is at depth 0 and each "and",
        // "or" or "not" adds one, so depth 1000 still passes and 1001 raises.
        if (depth > maximumDepth)
            NSException::raiseFormat(NSInvalidArgumentException, "EOSQLExpression: a qualifier nested deeper than %d levels",
                                     maximumDepth);
        if (auto* keyValue = dynamic_cast<const EOKeyValueQualifier*>(&qualifier))
            return keyValueCondition(*keyValue);
        if (auto* comparison = dynamic_cast<const EOKeyComparisonQualifier*>(&qualifier))
            return keyComparisonCondition(*comparison);
        // The third argument is the text for an empty list: "and" of nothing is true (1), "or" of
        // nothing is false (0).
        if (auto* conjunction = dynamic_cast<const EOAndQualifier*>(&qualifier))
            return junction(*conjunction->qualifiers(), " AND ", "1", depth);
        if (auto* disjunction = dynamic_cast<const EOOrQualifier*>(&qualifier))
            return junction(*disjunction->qualifiers(), " OR ", "0", depth);
        if (auto* negation = dynamic_cast<const EONotQualifier*>(&qualifier)) {
            Condition inner = condition(*negation->qualifier(), depth + 1);
            // The parentheses make NOT cover the whole inner condition, whatever operators it
            // holds.
            return {"NOT (" + inner.text + ")", inner.depth + 1};
        }
        NSException::raiseFormat(NSInvalidArgumentException, "EOSQLExpression: a %s cannot become SQL",
                                 qualifier.classObject()->name());
    }

private:
    Condition junction(const NSArray& qualifiers, const char* separator, const char* empty, int depth)
    {
        if (qualifiers.count() == 0)
            return {empty, 1};
        std::vector<Condition> terms;
        terms.reserve(qualifiers.count());
        // Terms are translated in list order, which is also the order of their text later, so the
        // bound values keep matching their "?".
        for (const Ref<NSObject>& qualifier : qualifiers)
            terms.push_back(condition(static_cast<const EOQualifier&>(*qualifier), depth + 1));
        return joined(terms, 0, terms.size(), separator);
    }

    // Expects at least one term, as junction answers empty lists itself. Twenty terms split into
    // 10 and 10, then into four flat groups of 5. With terms of depth 2, each group counts 2 + 5 =
    // 7 and the two splits bring it to 9, where one flat chain would count 22.
    static Condition joined(const std::vector<Condition>& terms, std::size_t begin, std::size_t end, const char* separator)
    {
        if (end - begin > flatJunctionLength) {
            std::size_t middle = begin + (end - begin) / 2;
            Condition left = joined(terms, begin, middle, separator);
            Condition right = joined(terms, middle, end, separator);
            return {"(" + left.text + separator + right.text + ")", std::max(left.depth, right.depth) + 1};
        }
        Condition result {"(", 0};
        for (std::size_t i = begin; i < end; ++i) {
            if (i > begin)
                result.text += separator;
            result.text += terms[i].text;
            result.depth = std::max(result.depth, terms[i].depth);
        }
        result.text += ")";
        // A chain of n terms nests n - 1 operators to the left, so adding n never counts too few.
        result.depth += static_cast<int>(end - begin);
        return result;
    }

    Condition keyValueCondition(const EOKeyValueQualifier& qualifier)
    {
        // The comparison is written against the innermost alias of the path, so it has to end up
        // inside all of the path's subqueries, where that alias is visible.
        Column column = resolve(*qualifier.key());
        auto [operand, operandClass] = boundOperand(qualifier.value().get());
        return wrapped(column, satisfies(qualifier.qualifierOperator(), column.expression, column.valueClass, operand, operandClass));
    }

    Condition keyComparisonCondition(const EOKeyComparisonQualifier& qualifier)
    {
        EOQualifierOperator qualifierOperator = qualifier.qualifierOperator();
        if (qualifierOperator == EOQualifierOperator::Like || qualifierOperator == EOQualifierOperator::CaseInsensitiveLike)
            NSException::raiseFormat(NSInvalidArgumentException,
                                     "EOSQLExpression: %s compares with a quoted pattern, not with the key %@",
                                     EOQualifier::stringForOperator(qualifierOperator), qualifier.rightKey());
        // Each side gets its own subqueries, even when both cross the same to-many relationship:
        // the condition holds if any row of the left path and any row of the right path satisfy it
        // together.
        Column left = resolve(*qualifier.leftKey());
        Column right = resolve(*qualifier.rightKey());
        Condition inner = satisfies(qualifierOperator, left.expression, left.valueClass, right.expression, right.valueClass);
        return wrapped(left, wrapped(right, inner));
    }

    // Every comparison is made by the same code as in memory, on values converted by the
    // attributes' declared classes, so that a fetch picks the rows the qualifier picks in memory.
    static Condition satisfies(EOQualifierOperator qualifierOperator, const std::string& left, EOValueClass leftClass,
                               const std::string& right, EOValueClass rightClass)
    {
        // The argument order must match what satisfiesComparison reads. Operator and class codes
        // are written as literals, which leaves the bindings to the qualifier's values alone. The
        // depth of 2 is the call and its arguments.
        return {formatText("%s(%d, %s, %d, %s, %d)", EOSQLExpression::comparisonFunctionName,
                           static_cast<int>(qualifierOperator), left, code(leftClass), right, code(rightClass)),
                2};
    }

    // The "?" of a qualifier's value and the class it is compared as; NULL for nil.
    std::pair<std::string, EOValueClass> boundOperand(const NSObject* value)
    {
        // nil and NSNull become the literal NULL and bind nothing, so no "?" is written for them
        // either.
        if (!value || dynamic_cast<const NSNull*>(value))
            return {"NULL", EOValueClass::Stored};
        // Dates travel as seconds since 1970 and are read back as dates.
        if (auto* date = dynamic_cast<const NSDate*>(value))
            return {bind(*NSNumber::numberWithDouble(date->timeIntervalSince1970())), EOValueClass::Date};
        return {bind(*value), EOValueClass::Stored};
    }

    std::string bind(const NSObject& value)
    {
        // Only strings, numbers and data are accepted; dates were already turned into numbers by
        // boundOperand.
        if (!dynamic_cast<const NSString*>(&value) && !dynamic_cast<const NSNumber*>(&value)
            && !dynamic_cast<const NSData*>(&value))
            NSException::raiseFormat(NSInvalidArgumentException, "EOSQLExpression: a %s value cannot be compared in SQL",
                                     value.classObject()->name());
        // Appending the value and returning its "?" belong together: the nth mark in the statement
        // reads the nth value. The cast is needed because the array holds non-const references.
        _bindings.addObject(Ref<NSObject>(const_cast<NSObject*>(&value)));
        return "?";
    }

    static Condition wrapped(const Column& column, Condition inner)
    {
        // Goes from the innermost subquery outwards. For "orders.items.price" the comparison is
        // first put inside the subquery on items, and that inside the one on orders. The inner
        // text is a function call or another EXISTS, so it needs no parentheses after AND. A path
        // without to-many steps leaves it unchanged.
        for (auto subquery = column.subqueries.rbegin(); subquery != column.subqueries.rend(); ++subquery) {
            inner.text = "EXISTS (SELECT 1 FROM " + subquery->table + " " + subquery->scope.alias + subquery->scope.joins
                + " WHERE " + subquery->correlation + " AND " + inner.text + ")";
            inner.depth += 3;
        }
        return inner;
    }

    // Callers use the pointers they have just tested right after this call, so it must not return.
    [[noreturn]] void fail(const NSString& keyPath, const std::string& problem) const
    {
        NSException::raiseFormat(NSInvalidArgumentException, "EOSQLExpression: the key path %@ on %@: %s", &keyPath,
                                 _entity.name(), problem);
    }

    // One statement reads one database file: a join can only reach a model that shares it.
    static bool inSameDatabase(const EOEntity& source, const EOEntity& destination)
    {
        EOModel* from = source.model();
        EOModel* to = destination.model();
        // One model is one database, even when it has no path to compare.
        if (from == to)
            return true;
        if (!from || !to)
            return false;
        Ref<NSString> fromPath = from->databasePath();
        Ref<NSString> toPath = to->databasePath();
        // Paths are standardized first so that two spellings of the same path count as one file; a
        // model without a path shares with no other.
        return fromPath && toPath && fromPath->stringByStandardizingPath()->isEqualToString(toPath->stringByStandardizingPath().get());
    }

    // Numbers are not reused within a statement, so a subquery can name an enclosing table's alias
    // without hiding it.
    std::string nextAlias() { return "t" + std::to_string(_aliasCount++); }

    // "t1."DEST" = t0."SOURCE" AND ..." for every join of the relationship.
    std::string joinCondition(const NSString& keyPath, const EORelationship& relationship, const EOEntity& source,
                              const EOEntity& destination, const std::string& sourceAlias,
                              const std::string& destinationAlias) const
    {
        // Relies on the relationship having at least one join: an empty text would leave the
        // caller's ON or WHERE without its condition.
        std::string text;
        for (const Ref<NSObject>& object : *relationship.joins()) {
            auto& join = static_cast<const EOJoin&>(*object);
            Ref<EOAttribute> from = source.attributeNamed(*join.sourceAttributeName());
            Ref<EOAttribute> to = destination.attributeNamed(*join.destinationAttributeName());
            // When both attributes are missing, the source's is the one reported.
            if (!from || !to)
                fail(keyPath, formatText("the relationship %@ joins the attribute %@, which %@ does not have",
                                         relationship.name(), from ? join.destinationAttributeName() : join.sourceAttributeName(),
                                         from ? destination.name() : source.name()));
            if (!text.empty())
                text += " AND ";
            text += destinationAlias + "." + EOSQLExpression::quotedIdentifier(*to->columnName()) + " = " + sourceAlias
                + "." + EOSQLExpression::quotedIdentifier(*from->columnName());
        }
        return text;
    }

    // Walks the path key by key, tracking the entity reached, its alias and the scope that takes
    // new joins. For "author.books.title", a to-one author is joined to the root as t1, a to-many
    // books opens a subquery t2 correlated with t1, and the result is the column of title in t2.
    Column resolve(const NSString& keyPath)
    {
        Column column;
        Scope* scope = &_root;
        Ref<EOEntity> entity(&_entity);
        std::string alias = _root.alias;
        std::u16string path;
        std::u16string_view characters = keyPath.characters();
        std::size_t start = 0;
        for (;;) {
            std::size_t dot = characters.find(u'.', start);
            bool last = dot == std::u16string_view::npos;
            // For the last key dot is npos, which substr takes as "up to the end".
            Ref<NSString> key = NSString::stringWithCharacters(characters.substr(start, last ? dot : dot - start));
            // Catches an empty path as well as a leading, doubled or trailing dot.
            if (key->length() == 0)
                fail(keyPath, "it has an empty key");
            Ref<EOAttribute> attribute = entity->attributeNamed(*key);
            // An attribute wins over a relationship of the same name.
            Ref<EORelationship> relationship = attribute ? nullptr : entity->relationshipNamed(*key);
            if (!attribute && !relationship)
                fail(keyPath, formatText("%@ has no attribute or relationship named %@", entity->name(), key));
            // Records answer class properties only; a condition on anything else would pick rows
            // that the same qualifier cannot pick in memory.
            if (!entity->isClassPropertyNamed(*key))
                fail(keyPath, formatText("%@ is not a class property of %@: its records do not answer it", key, entity->name()));
            if (attribute) {
                if (!last)
                    fail(keyPath, formatText("%@ is an attribute of %@, not a relationship", key, entity->name()));
                column.expression = alias + "." + EOSQLExpression::quotedIdentifier(*attribute->columnName());
                column.valueClass = attribute->valueClass();
                return column;
            }
            if (last)
                fail(keyPath, formatText("it ends in the relationship %@; compare an attribute of its destination", key));
            Ref<EOEntity> destination = relationship->destinationEntity();
            if (!destination)
                fail(keyPath, formatText("no model of the group has the entity %@", relationship->destinationEntityName()));
            if (!inSameDatabase(*entity, *destination))
                fail(keyPath, formatText("the relationship %@ leads into the model %@, whose rows are in another database",
                                         key, destination->model() ? destination->model()->name() : nullptr));
            std::string destinationTable = EOSQLExpression::quotedIdentifier(*destination->externalName());
            if (relationship->isToMany()) {
                std::string subqueryAlias = nextAlias();
                std::string correlation = joinCondition(keyPath, *relationship, *entity, *destination, alias, subqueryAlias);
                // Each crossing opens a new subquery, so two conditions joined by "and" on the
                // same to-many relationship may be satisfied by two different destination rows.
                column.subqueries.push_back({destinationTable, correlation, Scope {subqueryAlias, {}, {}}});
                scope = &column.subqueries.back().scope;
                alias = subqueryAlias;
                // To-one steps after this point are joined inside the subquery, so their paths
                // start afresh from its table.
                path.clear();
            } else {
                path.append(key->characters()).push_back(u'.');
                auto found = scope->toOneAliases.find(path);
                if (found != scope->toOneAliases.end()) {
                    alias = found->second.first;
                } else {
                    std::string joinAlias = nextAlias();
                    std::string condition = joinCondition(keyPath, *relationship, *entity, *destination, alias, joinAlias);
                    // LEFT keeps rows without a destination, with NULLs in its columns, so that a
                    // "not", a comparison with nil or another branch of an "or" can still pick
                    // them. One result per record rests on the join matching at most one
                    // destination row, as nothing removes duplicates. Joins for the path's earlier
                    // keys are already in the text, so the ON condition can use their aliases.
                    scope->joins += " LEFT JOIN " + destinationTable + " " + joinAlias + " ON " + condition;
                    scope->toOneAliases[path] = {joinAlias, destination};
                    alias = joinAlias;
                }
            }
            entity = destination;
            // The last key has returned or raised above, so dot is a real position here.
            start = dot + 1;
        }
    }

    EOEntity& _entity;
    NSMutableArray& _bindings;
    Scope _root;
    int _aliasCount = 1;
};

} // namespace

EOSQLExpression::EOSQLExpression(Ref<EOEntity> entity)
    : _entity(std::move(entity))
    , _bindVariableValues(NSMutableArray::array())
{
}

EOSQLExpression::~EOSQLExpression() = default;

std::string EOSQLExpression::quotedIdentifier(const NSString& name)
{
    std::string text = "\"";
    // Going byte by byte is sound in UTF-8, where the quote's byte never occurs inside a longer
    // character. The name a"b becomes "a""b".
    for (char character : name.UTF8String()) {
        if (character == '"')
            text += '"';
        text += character;
    }
    return text + "\"";
}

void EOSQLExpression::prepareSelectExpressionWithQualifier(const EOQualifier* qualifier)
{
    // The expression can be prepared again, so the values of the previous statement must go first.
    _bindVariableValues->removeAllObjects();
    Translator translator(*_entity, *_bindVariableValues);
    // Without a qualifier the text stays empty and prepareSelect leaves WHERE out.
    Condition where = qualifier ? translator.condition(*qualifier, 0) : Condition {{}, 0};
    _expressionDepth = where.depth;
    prepareSelect(translator.root().joins, where.text);
}

// One attribute gives t0."A" IN (?, ?); two give (t0."A" = ? AND t0."B" = ?) OR (...). Columns are
// compared by SQLite itself, without the comparison function, so a NULL among the values matches
// no row. Every list needs a value for each index, in the same order.
void EOSQLExpression::prepareSelectExpressionWithAttributeValues(const std::vector<std::size_t>& attributeIndexes,
                                                                 const std::vector<std::vector<Ref<NSObject>>>& valueLists)
{
    _bindVariableValues->removeAllObjects();
    std::vector<std::string> columns;
    for (std::size_t index : attributeIndexes)
        columns.push_back("t0." + quotedIdentifier(*static_cast<EOAttribute&>(*_entity->attributes()->objectAtIndex(index)).columnName()));
    std::string where;
    for (const std::vector<Ref<NSObject>>& values : valueLists) {
        where += where.empty() ? "" : columns.size() == 1 ? ", " : " OR ";
        std::string terms;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            _bindVariableValues->addObject(values[i]);
            terms += (i == 0 ? "" : " AND ") + columns[i] + " = ?";
        }
        where += columns.size() == 1 ? "?" : "(" + terms + ")";
    }
    if (columns.size() == 1)
        where = columns.front() + " IN (" + where + ")";
    // Two levels for IN. Otherwise the OR chain and the AND chain are added: 3 lists of 2 columns
    // give 5, for two ORs, one AND, the "=" and its operands. This chain is not halved, so the
    // depth grows with the number of lists.
    _expressionDepth = columns.size() == 1 ? 2 : static_cast<int>(valueLists.size() + columns.size());
    prepareSelect({}, where);
}

// Columns are selected in the order of the entity's attributes, so a result column's index is also
// its attribute's index. The entity needs a primary-key attribute, or ORDER BY would have nothing
// to name.
void EOSQLExpression::prepareSelect(const std::string& joins, const std::string& where)
{
    std::string columns;
    for (const Ref<NSObject>& attribute : *_entity->attributes())
        columns += (columns.empty() ? "t0." : ", t0.") + quotedIdentifier(*static_cast<EOAttribute&>(*attribute).columnName());
    std::string order;
    for (const Ref<NSObject>& attribute : *_entity->primaryKeyAttributes())
        order += (order.empty() ? "t0." : ", t0.") + quotedIdentifier(*static_cast<EOAttribute&>(*attribute).columnName());
    _statement = "SELECT " + columns + " FROM " + quotedIdentifier(*_entity->externalName()) + " t0" + joins;
    if (!where.empty())
        _statement += " WHERE " + where;
    _statement += " ORDER BY " + order;
}

void EOSQLExpression::addFunctionsToConnection(ql::SQLiteConnection& connection)
{
    // The name and the count of 5 must agree with the call that satisfies() writes.
    connection.addPredicate(comparisonFunctionName, 5, satisfiesComparison);
}

Ref<NSString> EOSQLExpression::statement() const
{
    return NSString::stringWithUTF8String(_statement);
}
