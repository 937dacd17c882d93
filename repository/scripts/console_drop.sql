-- The console's tables; a table that is not there is no error.
DROP TABLE KRV_CONSOLE_LOG;
DROP TABLE KYB_AD_NODES;
DROP TABLE ZK_OBJECT;
DROP TABLE ZK_REP_CONTROL;
