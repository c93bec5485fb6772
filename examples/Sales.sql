-- The example sales database: customers, their orders and the orders' line items.
-- scripts/make-example-databases turns this text into Sales.sqlite inside a copy of
-- Sales.eomodeld in the build tree.
CREATE TABLE CUSTOMER (
    CUSTOMER_ID INTEGER PRIMARY KEY,
    NAME TEXT NOT NULL,
    CITY TEXT,
    REGION TEXT
);
CREATE TABLE "ORDER" (
    ORDER_ID INTEGER PRIMARY KEY,
    CUSTOMER_ID INTEGER REFERENCES CUSTOMER (CUSTOMER_ID),
    NUMBER TEXT NOT NULL,
    ORDER_DATE TEXT,
    STATUS TEXT
);
CREATE TABLE LINE_ITEM (
    LINE_ITEM_ID INTEGER PRIMARY KEY,
    ORDER_ID INTEGER REFERENCES "ORDER" (ORDER_ID),
    PRODUCT TEXT NOT NULL,
    QUANTITY INTEGER NOT NULL,
    PRICE REAL NOT NULL
);

INSERT INTO CUSTOMER VALUES
    (1, 'Harborview Dental Clinic', 'Portland', 'West'),
    (2, 'Northwind Traders', 'Seattle', 'West'),
    (3, 'Blue Ridge Bakery', 'Asheville', 'East'),
    (4, 'Cedar & Pine Outfitters', 'Burlington', 'East');

INSERT INTO "ORDER" VALUES
    (101, 1, 'SO-2026-0101', '2026-01-14', 'shipped'),
    (102, 1, 'SO-2026-0117', '2026-02-03', 'shipped'),
    (103, 2, 'SO-2026-0122', '2026-02-11', 'open'),
    (104, 3, 'SO-2026-0130', '2026-02-27', 'shipped'),
    (105, 3, 'SO-2026-0142', '2026-03-09', 'cancelled'),
    (106, 4, 'SO-2026-0151', '2026-03-21', 'open');

INSERT INTO LINE_ITEM VALUES
    (1001, 101, 'Nitrile gloves (box of 100)', 12, 8.95),
    (1002, 101, 'Disposable bibs (case)', 3, 42.50),
    (1003, 102, 'Autoclave pouches', 5, 19.80),
    (1004, 103, 'Darjeeling tea (1 kg)', 20, 31.00),
    (1005, 103, 'Chai spice blend', 15, 12.25),
    (1006, 103, 'Earl Grey (1 kg)', 10, 28.40),
    (1007, 104, 'Rye flour (25 kg)', 4, 36.75),
    (1008, 104, 'Baking parchment', 30, 4.20),
    (1009, 105, 'Proofing baskets', 6, 14.90),
    (1010, 106, 'Trail maps, set of 12', 8, 22.00),
    (1011, 106, 'Waxed canvas tote', 5, 64.00);
