-- The console from version B to C: the change and the version together.
ALTER TABLE KYB_AD_NODES ADD LAST_SEEN VARCHAR2(30);
UPDATE KRV_VERSION SET VERSION = 'C' WHERE PRODUCT = 'CONSOLE';
