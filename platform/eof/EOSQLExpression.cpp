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
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"

#include <deque>
#include <map>

namespace {

// Qualifiers made by programs may nest without the parser's limit.
constexpr int maximumDepth = 1000;

// A FROM clause: one table under an alias, with the LEFT JOINs of the to-one paths read in it.
struct Scope {
    std::string alias;
    std::string joins;
    std::map<std::u16string, std::pair<std::string, Ref<EOEntity>>> toOneAliases; // path -> alias, entity
};

// An EXISTS subquery over a to-many relationship's destination table.
struct Subquery {
    std::string table;
    std::string correlation;
    Scope scope;
};

// Where a key path's value is: the subqueries it crosses, outermost first, and its column.
struct Column {
    std::deque<Subquery> subqueries;
    std::string expression;
};

class Translator {
public:
    Translator(EOEntity& entity, NSMutableArray& bindings)
        : _entity(entity)
        , _bindings(bindings)
    {
        _root.alias = "t0";
    }

    const Scope& root() const { return _root; }

    std::string condition(const EOQualifier& qualifier, int depth)
    {
        if (depth > maximumDepth)
            NSException::raiseFormat(NSInvalidArgumentException, "EOSQLExpression: a qualifier nested deeper than %d levels",
                                     maximumDepth);
        if (auto* keyValue = dynamic_cast<const EOKeyValueQualifier*>(&qualifier))
            return keyValueCondition(*keyValue);
        if (auto* comparison = dynamic_cast<const EOKeyComparisonQualifier*>(&qualifier))
            return keyComparisonCondition(*comparison);
        if (auto* conjunction = dynamic_cast<const EOAndQualifier*>(&qualifier))
            return junction(*conjunction->qualifiers(), " AND ", "1", depth);
        if (auto* disjunction = dynamic_cast<const EOOrQualifier*>(&qualifier))
            return junction(*disjunction->qualifiers(), " OR ", "0", depth);
        if (auto* negation = dynamic_cast<const EONotQualifier*>(&qualifier))
            return "NOT (" + condition(*negation->qualifier(), depth + 1) + ")";
        NSException::raiseFormat(NSInvalidArgumentException, "EOSQLExpression: a %s cannot become SQL",
                                 qualifier.classObject()->name());
    }

private:
    std::string junction(const NSArray& qualifiers, const char* separator, const char* empty, int depth)
    {
        if (qualifiers.count() == 0)
            return empty;
        std::string text = "(";
        for (std::size_t i = 0; i < qualifiers.count(); ++i) {
            if (i > 0)
                text += separator;
            text += condition(static_cast<const EOQualifier&>(*qualifiers.objectAtIndex(i)), depth + 1);
        }
        return text + ")";
    }

    std::string keyValueCondition(const EOKeyValueQualifier& qualifier)
    {
        Column column = resolve(*qualifier.key());
        return wrapped(column, comparison(column.expression, qualifier.qualifierOperator(), qualifier.value().get()));
    }

    std::string keyComparisonCondition(const EOKeyComparisonQualifier& qualifier)
    {
        EOQualifierOperator qualifierOperator = qualifier.qualifierOperator();
        if (qualifierOperator == EOQualifierOperator::Like || qualifierOperator == EOQualifierOperator::CaseInsensitiveLike)
            NSException::raiseFormat(NSInvalidArgumentException,
                                     "EOSQLExpression: %s compares with a quoted pattern, not with the key %@",
                                     EOQualifier::stringForOperator(qualifierOperator), qualifier.rightKey());
        Column left = resolve(*qualifier.leftKey());
        Column right = resolve(*qualifier.rightKey());
        const std::string& l = left.expression;
        const std::string& r = right.expression;
        std::string text;
        if (qualifierOperator == EOQualifierOperator::Equal)
            text = l + " IS " + r;
        else if (qualifierOperator == EOQualifierOperator::NotEqual)
            text = l + " IS NOT " + r;
        else
            text = "(" + l + " IS NOT NULL AND " + r + " IS NOT NULL AND " + l + " " + sqlOperator(qualifierOperator) + " " + r + ")";
        return wrapped(left, wrapped(right, text));
    }

    std::string comparison(const std::string& expression, EOQualifierOperator qualifierOperator, const NSObject* value)
    {
        if (!value || dynamic_cast<const NSNull*>(value)) {
            if (qualifierOperator == EOQualifierOperator::Equal)
                return expression + " IS NULL";
            if (qualifierOperator == EOQualifierOperator::NotEqual)
                return expression + " IS NOT NULL";
            return "0";
        }
        switch (qualifierOperator) {
        case EOQualifierOperator::Equal: return expression + " IS " + bind(*value);
        case EOQualifierOperator::NotEqual: return expression + " IS NOT " + bind(*value);
        case EOQualifierOperator::Like:
            return "(" + expression + " IS NOT NULL AND " + expression + " GLOB " + bindPattern(*value, PatternKind::Glob) + ")";
        case EOQualifierOperator::CaseInsensitiveLike:
            return "(" + expression + " IS NOT NULL AND " + expression + " LIKE " + bindPattern(*value, PatternKind::Like)
                + " ESCAPE '\\')";
        default:
            return "(" + expression + " IS NOT NULL AND " + expression + " " + sqlOperator(qualifierOperator) + " "
                + bind(*value) + ")";
        }
    }

    static const char* sqlOperator(EOQualifierOperator qualifierOperator)
    {
        switch (qualifierOperator) {
        case EOQualifierOperator::LessThan: return "<";
        case EOQualifierOperator::LessThanOrEqualTo: return "<=";
        case EOQualifierOperator::GreaterThan: return ">";
        case EOQualifierOperator::GreaterThanOrEqualTo: return ">=";
        default: return "=";
        }
    }

    std::string bind(const NSObject& value)
    {
        if (!dynamic_cast<const NSString*>(&value) && !dynamic_cast<const NSNumber*>(&value)
            && !dynamic_cast<const NSData*>(&value))
            NSException::raiseFormat(NSInvalidArgumentException, "EOSQLExpression: a %s value cannot be compared in SQL",
                                     value.classObject()->name());
        _bindings.addObject(Ref<NSObject>(const_cast<NSObject*>(&value)));
        return "?";
    }

    enum class PatternKind { Glob, Like };

    // The qualifier's "*", "?" and "\" become GLOB's (case-sensitive) or LIKE's (ASCII
    // case-insensitive) wildcards; every other character stays plain.
    std::string bindPattern(const NSObject& value, PatternKind kind)
    {
        Ref<NSString> pattern = ref_cast<NSString>(Ref<NSObject>(const_cast<NSObject*>(&value)));
        if (auto* number = dynamic_cast<const NSNumber*>(&value))
            pattern = number->stringValue();
        if (!pattern)
            return bind(value);
        using Kind = ql::LikePatternElement::Kind;
        std::u16string text;
        for (const ql::LikePatternElement& element : ql::likePattern(pattern->characters())) {
            if (element.kind == Kind::AnyCharacters)
                text += kind == PatternKind::Glob ? u"*" : u"%";
            else if (element.kind == Kind::AnyCharacter)
                text += kind == PatternKind::Glob ? u"?" : u"_";
            else
                appendPlain(text, element.character, kind);
        }
        return bind(*NSString::stringWithCharacters(text));
    }

    static void appendPlain(std::u16string& text, char16_t character, PatternKind kind)
    {
        if (kind == PatternKind::Glob && (character == u'*' || character == u'?' || character == u'[')) {
            text += u'[';
            text += character;
            text += u']';
            return;
        }
        if (kind == PatternKind::Like && (character == u'%' || character == u'_' || character == u'\\'))
            text += u'\\';
        text += character;
    }

    static std::string wrapped(const Column& column, std::string inner)
    {
        for (auto subquery = column.subqueries.rbegin(); subquery != column.subqueries.rend(); ++subquery)
            inner = "EXISTS (SELECT 1 FROM " + subquery->table + " " + subquery->scope.alias + subquery->scope.joins
                + " WHERE " + subquery->correlation + " AND " + inner + ")";
        return inner;
    }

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
        if (from == to)
            return true;
        if (!from || !to)
            return false;
        Ref<NSString> fromPath = from->databasePath();
        Ref<NSString> toPath = to->databasePath();
        return fromPath && toPath && fromPath->stringByStandardizingPath()->isEqualToString(toPath->stringByStandardizingPath().get());
    }

    std::string nextAlias() { return "t" + std::to_string(_aliasCount++); }

    // "t1."DEST" = t0."SOURCE" AND ..." for every join of the relationship.
    std::string joinCondition(const NSString& keyPath, const EORelationship& relationship, const EOEntity& source,
                              const EOEntity& destination, const std::string& sourceAlias,
                              const std::string& destinationAlias) const
    {
        std::string text;
        for (const Ref<NSObject>& object : *relationship.joins()) {
            auto& join = static_cast<const EOJoin&>(*object);
            Ref<EOAttribute> from = source.attributeNamed(*join.sourceAttributeName());
            Ref<EOAttribute> to = destination.attributeNamed(*join.destinationAttributeName());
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
            Ref<NSString> key = NSString::stringWithCharacters(characters.substr(start, last ? dot : dot - start));
            if (key->length() == 0)
                fail(keyPath, "it has an empty key");
            if (Ref<EOAttribute> attribute = entity->attributeNamed(*key)) {
                if (!last)
                    fail(keyPath, formatText("%@ is an attribute of %@, not a relationship", key, entity->name()));
                column.expression = alias + "." + EOSQLExpression::quotedIdentifier(*attribute->columnName());
                return column;
            }
            Ref<EORelationship> relationship = entity->relationshipNamed(*key);
            if (!relationship)
                fail(keyPath, formatText("%@ has no attribute or relationship named %@", entity->name(), key));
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
                column.subqueries.push_back({destinationTable, correlation, Scope {subqueryAlias, {}, {}}});
                scope = &column.subqueries.back().scope;
                alias = subqueryAlias;
                path.clear();
            } else {
                path.append(key->characters()).push_back(u'.');
                auto found = scope->toOneAliases.find(path);
                if (found != scope->toOneAliases.end()) {
                    alias = found->second.first;
                } else {
                    std::string joinAlias = nextAlias();
                    std::string condition = joinCondition(keyPath, *relationship, *entity, *destination, alias, joinAlias);
                    scope->joins += " LEFT JOIN " + destinationTable + " " + joinAlias + " ON " + condition;
                    scope->toOneAliases[path] = {joinAlias, destination};
                    alias = joinAlias;
                }
            }
            entity = destination;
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
    for (char character : name.UTF8String()) {
        if (character == '"')
            text += '"';
        text += character;
    }
    return text + "\"";
}

void EOSQLExpression::prepareSelectExpressionWithQualifier(const EOQualifier* qualifier)
{
    _bindVariableValues->removeAllObjects();
    Translator translator(*_entity, *_bindVariableValues);
    std::string where = qualifier ? translator.condition(*qualifier, 0) : std::string();
    std::string columns;
    for (const Ref<NSObject>& attribute : *_entity->attributes())
        columns += (columns.empty() ? "t0." : ", t0.") + quotedIdentifier(*static_cast<EOAttribute&>(*attribute).columnName());
    std::string order;
    for (const Ref<NSObject>& attribute : *_entity->primaryKeyAttributes())
        order += (order.empty() ? "t0." : ", t0.") + quotedIdentifier(*static_cast<EOAttribute&>(*attribute).columnName());
    _statement = "SELECT " + columns + " FROM " + quotedIdentifier(*_entity->externalName()) + " t0" + translator.root().joins;
    if (!where.empty())
        _statement += " WHERE " + where;
    _statement += " ORDER BY " + order;
}

Ref<NSString> EOSQLExpression::statement() const
{
    return NSString::stringWithUTF8String(_statement);
}
