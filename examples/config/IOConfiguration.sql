-- Sample IO configuration of the assembly machine of AxisConfiguration.sql.
-- Rows only: the tables are those of the installed schema (share/orvix/schema/IOConfiguration.sql,
-- DB/schema/ in the source tree). Build the database with:
--   sqlite3 "D:/Config/db/IOConfiguration.db" < schema/IOConfiguration.sql
--   sqlite3 "D:/Config/db/IOConfiguration.db" < IOConfiguration.sql
--
-- ReverseBit 1 uses a level as read, 0 inverts it (normally-closed contacts such as the
-- emergency stop and the door switch). IOLength above 1 makes a multi-bit group starting at
-- IOIndexInCard. GTS points use the card's general-purpose IO, where output 9 stays free for the
-- request of the card's home search; APS points a field-bus module (SlaveIndex) and its Port; ACS
-- points a controller IO port (Port) and bit.

INSERT INTO DigitIO (ID, Name, CardType, CardIndex, IOIndexInCard, SlaveIndex, Port,
                     ReverseBit, External, DIOrDO, IOLength) VALUES
  -- GTS card 0: operator panel and dispensing valve.
  (1, '启动按钮', 0, 0, 0, 0, 0, 1, 0, 1, 1),
  (2, '急停按钮', 0, 0, 1, 0, 0, 0, 0, 1, 1),
  (3, '安全门', 0, 0, 2, 0, 0, 0, 0, 1, 1),
  (4, '点胶阀到位', 0, 0, 3, 0, 0, 1, 0, 1, 1),
  (5, '胶桶编码', 0, 0, 8, 0, 0, 1, 0, 1, 4),
  (6, '红灯', 0, 0, 0, 0, 0, 1, 0, 0, 1),
  (7, '绿灯', 0, 0, 1, 0, 0, 1, 0, 0, 1),
  (8, '蜂鸣器', 0, 0, 2, 0, 0, 1, 0, 0, 1),
  (9, '点胶阀', 0, 0, 3, 0, 0, 1, 0, 0, 1),
  (10, '胶量档位', 0, 0, 4, 0, 0, 1, 0, 0, 3),
  -- GTS card 1: tray turner sensors.
  (11, '料盘到位', 0, 1, 0, 0, 0, 1, 0, 1, 1),
  (12, '料盘夹紧', 0, 1, 0, 0, 0, 1, 0, 0, 1),
  -- APS card 0: feeder, input module at slave 1, output module at slave 2.
  (21, '上料有料', 2, 0, 0, 1, 0, 1, 0, 1, 1),
  (22, '上料气缸原位', 2, 0, 1, 1, 0, 1, 0, 1, 1),
  (23, '上料气缸动位', 2, 0, 2, 1, 0, 1, 0, 1, 1),
  (24, '料仓层号', 2, 0, 4, 1, 0, 1, 0, 1, 4),
  (25, '上料气缸', 2, 0, 0, 2, 0, 1, 0, 0, 1),
  (26, '吹气阀', 2, 0, 1, 2, 0, 1, 0, 0, 1),
  (27, '料仓选择', 2, 0, 4, 2, 0, 1, 0, 0, 4),
  -- APS card 1.
  (28, '夹爪闭合', 2, 1, 0, 1, 0, 1, 0, 1, 1),
  (29, '夹爪', 2, 1, 0, 2, 0, 1, 0, 0, 1),
  -- ACS controller 0: placement head on IO port 0 (inputs) and 1 (outputs).
  (31, '吸嘴真空', 3, 0, 0, 0, 0, 1, 0, 1, 1),
  (32, '吸嘴原位', 3, 0, 1, 0, 0, 1, 0, 1, 1),
  (33, '吸嘴编号', 3, 0, 4, 0, 0, 1, 0, 1, 3),
  (34, '真空阀', 3, 0, 0, 0, 1, 1, 0, 0, 1),
  (35, '破真空阀', 3, 0, 1, 0, 1, 1, 0, 0, 1),
  (36, '光源亮度档', 3, 0, 4, 0, 1, 1, 0, 0, 2),
  -- ACS controller 1: inspection.
  (37, '检测触发完成', 3, 1, 0, 0, 0, 1, 0, 1, 1),
  (38, '相机触发', 3, 1, 0, 0, 1, 1, 0, 0, 1);

INSERT INTO AnaIO (ID, Name, CardType, CardIndex, IOIndexInCard, SlaveIndex, Port,
                   ReverseBit, External, AIOrAO) VALUES
  -- GTS card 0: analog channels 1 and 2.
  (101, '胶压反馈', 0, 0, 1, 0, 0, 1, 0, 1),
  (102, '胶压设定', 0, 0, 1, 0, 0, 1, 0, 0),
  -- APS card 0: analog module at slave 3.
  (111, '气压检测', 2, 0, 0, 3, 0, 1, 0, 1),
  (112, '比例阀设定', 2, 0, 0, 3, 1, 1, 0, 0),
  -- ACS controller 0: analog channels 0 and 1.
  (121, '压力传感器', 3, 0, 0, 0, 0, 1, 0, 1),
  (122, '光源亮度', 3, 0, 0, 0, 1, 1, 0, 0);
