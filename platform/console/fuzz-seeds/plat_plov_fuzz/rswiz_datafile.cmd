run {  
allocate channel c1 type disk format '$TAMBER_HOME\b_%s_%p'; 
set command id to '1:2WizardRestore0001';
set newname for datafile '/u01/app/tamber/oradata/DEMO/users01.dbf' to '/u03/data/users01.dbf'; 
restore ( datafile '/u01/app/tamber/oradata/DEMO/users01.dbf');
switch datafile all; 
set command id to '2:2WizardRestore0001';
recover  datafile '/u03/data/users01.dbf';
} 