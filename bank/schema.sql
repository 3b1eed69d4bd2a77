-- Question bank of vellum.
--
-- Columns the program reads as integers are declared INTEGER (exactly, upper case):
-- the field reader refuses any other declared type. Identifier columns hold whole
-- numbers because the program splices them into statements without quotes.
-- The statements of the program are fixed; every index below serves one of them.
-- This file is run as one script: keep semicolons out of comments.

-- The category tree: modules (pid 0), their groups, the groups' items.
-- OrderIndex is the module key on the top level ("1".."9") and is compared as text.
-- Remark names a picture set (prefix of P1.bmp, P2.bmp, P3.bmp) or is empty.
CREATE TABLE CategoryInfo (
  CategoryID INTEGER PRIMARY KEY,
  pid INTEGER NOT NULL,
  OrderIndex TEXT,
  DisplayText TEXT,
  Remark TEXT
);
CREATE INDEX IX_CategoryInfo_pid ON CategoryInfo (pid);

-- Question sets of an item. No OrderIndex here: the simulated exam sorts its
-- sections by CategoryType.OrderIndex, named without a table.
-- TypeID: "0"/"1" single choice, "2" multiple choice, "3" text answer.
CREATE TABLE CategoryDetail (
  CategoryID INTEGER NOT NULL,
  CategoryTypeID INTEGER NOT NULL,
  SubCategory INTEGER NOT NULL,
  InstanceDesc TEXT,
  TypeID TEXT
);
CREATE INDEX IX_CategoryDetail_CategoryID ON CategoryDetail (CategoryID);
CREATE INDEX IX_CategoryDetail_SubCategory ON CategoryDetail (SubCategory);
CREATE INDEX IX_CategoryDetail_CategoryTypeID ON CategoryDetail (CategoryTypeID);

-- Category types (sections). OrderIndex orders the sections of an exam paper.
-- This table must not carry a CategoryID column: the exam's section query names
-- CategoryID without a table.
CREATE TABLE CategoryType (
  CategoryTypeID INTEGER PRIMARY KEY,
  CategoryTypeText TEXT,
  OrderIndex INTEGER
);

-- Questions. Option columns A..E, as many used as AnswerCount says.
CREATE TABLE MedicalInfo (
  MedicalID INTEGER PRIMARY KEY,
  SubCategory INTEGER NOT NULL,
  OrderIndex INTEGER,
  QuestionText TEXT,
  AnswerCount INTEGER,
  A TEXT,
  B TEXT,
  C TEXT,
  D TEXT,
  E TEXT,
  Answer TEXT,
  Prompt TEXT
);
CREATE INDEX IX_MedicalInfo_SubCategory_MedicalID ON MedicalInfo (SubCategory, MedicalID);
CREATE INDEX IX_MedicalInfo_SubCategory_OrderIndex ON MedicalInfo (SubCategory, OrderIndex);

-- Practice history. Rows are inserted without a column list: exactly these seven
-- columns in this order, nothing more.
CREATE TABLE MedicalOPHistory (
  MedicalID INTEGER,
  SubCategory INTEGER,
  YD INTEGER,
  WD INTEGER,
  CD INTEGER,
  Ext1 INTEGER,
  Ext2 INTEGER
);
CREATE INDEX IX_MedicalOPHistory_SubCategory ON MedicalOPHistory (SubCategory);
CREATE INDEX IX_MedicalOPHistory_MedicalID ON MedicalOPHistory (MedicalID);
CREATE INDEX IX_MedicalOPHistory_Ext2 ON MedicalOPHistory (Ext2);
-- The wrong questions of one set: without it the Ext2 index is taken and the whole
-- history of wrong answers is read once per set.
CREATE INDEX IX_MedicalOPHistory_SubCategory_Ext2 ON MedicalOPHistory (SubCategory, Ext2, MedicalID);

-- Lecture texts, plain text (they are written into the page as inner text).
CREATE TABLE ClassHead (
  CategoryID INTEGER NOT NULL,
  Essay TEXT,
  Words TEXT,
  Notes TEXT,
  Trans TEXT
);
CREATE INDEX IX_ClassHead_CategoryID ON ClassHead (CategoryID);

-- Vocabulary. WordIDs of a group are dense: the quiz draws wrong options from
-- neighbouring ids. Word keeps the binary collation: the lookup is an exact match.
CREATE TABLE Words (
  WordID INTEGER PRIMARY KEY,
  Word TEXT NOT NULL,
  Explain TEXT,
  Similar TEXT,
  ExampleEn TEXT,
  ExampleCn TEXT,
  categoryid INTEGER NOT NULL
);
CREATE INDEX IX_Words_categoryid_Word ON Words (categoryid, Word);
CREATE INDEX IX_Words_Word ON Words (Word);

-- Study plan. IsEnd is written by the program (1 done, 0 not done).
CREATE TABLE studyplan (
  StudyPlanID INTEGER PRIMARY KEY,
  Title TEXT,
  IsEnd INTEGER NOT NULL DEFAULT 0,
  Purpose TEXT,
  Hard TEXT,
  Content TEXT,
  Focus TEXT,
  Suggest TEXT
);

-- Information pages: complete HTML documents, found through ParamConfig key 13.
CREATE TABLE testinfo (
  infoid TEXT PRIMARY KEY,
  Content TEXT
);

-- Parameters. No row may have id -1: the start-up test write touches only that id.
CREATE TABLE ParamConfig (
  id INTEGER PRIMARY KEY CHECK (id >= 0),
  ParamKey INTEGER NOT NULL,
  ParamDesc TEXT,
  ParamValue TEXT
);
CREATE INDEX IX_ParamConfig_ParamKey ON ParamConfig (ParamKey);
