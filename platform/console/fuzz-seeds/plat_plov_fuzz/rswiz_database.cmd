run {  
allocate channel c1 type disk format '$TAMBER_HOME\b_%s_%p'; 
set command id to '1:2WizardRestore0001';
set until time 'Feb 14 1998 13:05:00';
restore ( database);
set command id to '2:2WizardRestore0001';
set until time 'Feb 14 1998 13:05:00';
recover  database ;
} 