// EOModelReader: reads a ".eomodeld" model folder into an EOModel.
//
// The folder holds old-style property lists in UTF-8: "index.eomodeld" names the model's
// entities and its database, and one "<Entity>.plist" per entity describes that entity:
//
//   Sales.eomodeld/index.eomodeld
//     {
//         name = Sales;                                   (optional: the folder's name)
//         adaptorName = SQLite;                           (optional; only SQLite)
//         connectionDictionary = { databaseFile = Sales.sqlite; };
//         entities = ( { name = Customer; }, { name = Order; className = EOGenericRecord; } );
//     }
//
//   Sales.eomodeld/Customer.plist
//     {
//         name = Customer;                                (as in the index)
//         externalName = CUSTOMER;                        (the table)
//         attributes = (
//             { name = customerID; columnName = CUSTOMER_ID; valueClassName = NSNumber; },
//             { name = name; columnName = NAME; valueClassName = NSString; externalType = TEXT; }
//         );
//         primaryKeyAttributes = ( customerID );
//         classProperties = ( name, orders );            (optional: every attribute and relationship)
//         relationships = (
//             { name = orders; destination = Order; isToMany = Y;
//               joins = ( { sourceAttribute = customerID; destinationAttribute = customerID; } ); }
//         );
//     }
//
// Entity, attribute and relationship names are identifiers (a letter, "_" or "$", then also
// digits), so an entity's file name is a plain file name and every key can be written in a
// qualifier. "valueClassName" is NSString, NSNumber, NSDate (ISO 8601 text, or seconds since
// 1970) or NSData; without it a value takes the class of what the database stores. "isToMany" is
// Y, YES, N or NO. A relationship's destination may be an entity of another model of the same
// group. "databaseFile" is a plain file name inside the model folder (the database file is not
// part of the model's sources; scripts build it from SQL text). Other keys are ignored.
//
// A model that breaks these rules raises NSGenericException whose reason names the file and the
// key ("Sales.eomodeld/Order.plist: key "relationships[0].joins[0].sourceAttribute": ...").
#pragma once

#include "platform/eof/EOModel.h"

#include <functional>
#include <optional>
#include <string>

namespace ql {

class EOModelReader {
public:
    // A file of the folder by name; nothing when it does not exist.
    using FileSource = std::function<std::optional<std::string>(const std::string& fileName)>;

    // The model of the folder at the path (or of the "index.eomodeld" file in it).
    static Ref<EOModel> readModel(const std::string& path);
    // The model whose files the source gives; the folder path only names them.
    static Ref<EOModel> readModel(const std::string& folder, const FileSource& files);
};

} // namespace ql
